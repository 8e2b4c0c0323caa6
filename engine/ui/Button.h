#pragma once
// A pressable button: a click runs its handler list in order. Its touch area
// is the box collider on its object, whose enabled flag is the button's: a
// disabled collider lets touches through and the button shows its disabled
// colour. The colours go to a target widget (by default the widget on the
// button's object): normal, hover, pressed and disabled.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/UIHandler.h"
#include "engine/ui/UIReceiver.h"

namespace engine {

class BoxCollider;
class Widget;

class Button : public Behaviour, public UIReceiver {
 public:
  void Awake() override;
  void OnEnable() override;

  // The button whose handlers are running, or null.
  static Button* Current();

  UIHandlerList& ClickHandlers() { return onClick_; }

  // The collider's enabled flag (false without a collider).
  bool IsEnabled() const;
  // Switches the collider and shows the matching colour.
  void SetIsEnabled(bool enabled);

  Ref<Widget> Target() const { return target_; }
  void SetTarget(Ref<Widget> target);
  const Color& NormalColor() const { return normal_; }
  void SetNormalColor(const Color& c) { normal_ = c; }
  const Color& HoverColor() const { return hover_; }
  void SetHoverColor(const Color& c) { hover_ = c; }
  const Color& PressedColor() const { return pressed_; }
  void SetPressedColor(const Color& c) { pressed_ = c; }
  const Color& DisabledColor() const { return disabled_; }
  void SetDisabledColor(const Color& c) { disabled_ = c; }
  bool IsPressed() const { return isPressed_; }

  // Runs the handlers as a click does (when enabled).
  void Click();

  void OnPress(bool pressed) override;
  void OnClick() override;
  void OnHover(bool over) override;

  void Fields(FieldVisitor& v) override;

 private:
  BoxCollider* Collider() const;
  void ShowState();

  UIHandlerList onClick_;
  Ref<Widget> target_;
  Color normal_ = Color::White();
  Color hover_{225 / 255.0f, 200 / 255.0f, 150 / 255.0f, 1};
  Color pressed_{183 / 255.0f, 163 / 255.0f, 123 / 255.0f, 1};
  Color disabled_ = Color::Gray();
  bool isPressed_ = false;
  bool isHovered_ = false;
};

}  // namespace engine
