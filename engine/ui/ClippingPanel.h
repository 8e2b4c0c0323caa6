#pragma once
// A panel that shows only what falls inside its clip rectangle (in its own
// space), with soft edges of the given width when soft clipping is on. Scroll
// views move their content under one.

#include <vector>

#include "engine/math/Vector.h"
#include "engine/ui/Panel.h"

namespace engine {

class ClippingPanel : public Panel {
 public:
  ClippingPanel() { MarkBase(BaseClass::ClippingPanel); }
  bool SoftClip() const { return softClip_; }
  void SetSoftClip(bool soft) { softClip_ = soft; }
  Vector2 Softness() const { return softness_; }
  void SetSoftness(Vector2 softness) { softness_ = softness; }
  // In the panel's own space; x and y are the lower-left corner.
  const Rect& ClipRect() const { return clipRect_; }
  void SetClipRect(const Rect& rect) { clipRect_ = rect; }

  // The clip rectangle in world space.
  Rect WorldRect() const override;
  // Some part of the widget lies inside the clip rectangle.
  bool IsVisible(const Widget& widget) const;

  // Also works out which widgets are visible.
  void Rebuild() override;
  const std::vector<Ref<Widget>>& VisibleWidgets() const { return visible_; }

  void Fields(FieldVisitor& v) override;

 private:
  bool softClip_ = true;
  Vector2 softness_{4, 4};
  Rect clipRect_{-100, -100, 200, 200};
  std::vector<Ref<Widget>> visible_;
};

template <>
inline constexpr uint8_t detail::kBaseClassBit<ClippingPanel> = uint8_t(BaseClass::ClippingPanel);

}  // namespace engine
