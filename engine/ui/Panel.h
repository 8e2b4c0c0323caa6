#pragma once
// A screen panel: the widgets under it (down to the next panel) belong to it.
// Its depth orders it among panels; its alpha multiplies into every widget
// under it. Its area is the whole screen as the UI camera sees it.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"

namespace engine {

class SceneObject;
class Widget;

class Panel : public Behaviour {
 public:
  Panel() { MarkBase(BaseClass::Panel); }
  void Awake() override;

  int Depth() const { return depth_; }
  void SetDepth(int depth) { depth_ = depth; }
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = alpha; }
  // Own alpha times the nearest enclosing widget's or panel's.
  float FinalAlpha() const;

  // The panel's area in world space (the screen for a screen panel).
  virtual Rect WorldRect() const;

  // Collects the widgets that belong to the panel again (after children were
  // added, moved or removed).
  virtual void Rebuild();
  // As of the last rebuild, in hierarchy order.
  const std::vector<Ref<Widget>>& Widgets() const { return widgets_; }

  // The object's nearest enclosing panel (its own included), active or not.
  static Panel* Find(const SceneObject& object);

  void Fields(FieldVisitor& v) override;

 private:
  int depth_ = 0;
  float alpha_ = 1;
  std::vector<Ref<Widget>> widgets_;
};

template <>
inline constexpr uint8_t detail::kBaseClassBit<Panel> = uint8_t(BaseClass::Panel);

}  // namespace engine
