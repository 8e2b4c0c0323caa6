/*
 * Turns press, hover and click events into a tint on the target widget and a run of the click
 * handlers. The enabled state is not stored here but read from the box collider each time;
 * ShowState combines it with the pressed and hovered flags, so every change to one of them here
 * ends in a ShowState call.
 */
#include "engine/ui/Button.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UIService.h"
#include "engine/ui/Widget.h"

namespace engine {

ENGINE_REGISTER(Button);

void Button::Awake() {
  Engine::Current().Service<UIService>();
  // A target set earlier or loaded from data is kept.
  if (!target_) target_ = Ref<Widget>(GetComponent<Widget>());
}

void Button::OnEnable() {
  // A press or hover left from before the button was switched off must not colour it when it
  // returns.
  isPressed_ = false;
  isHovered_ = false;
  ShowState();
}

Button* Button::Current() {
  return Engine::Current().Service<UIService>().CurrentButton();
}

BoxCollider* Button::Collider() const {
  return GetComponent<BoxCollider>();
}

bool Button::IsEnabled() const {
  const BoxCollider* c = Collider();
  return c && c->Enabled();
}

void Button::SetIsEnabled(bool enabled) {
  if (BoxCollider* c = Collider()) c->SetEnabled(enabled);
  if (!enabled) isPressed_ = false;
  ShowState();
}

void Button::SetTarget(Ref<Widget> target) {
  target_ = target;
  ShowState();
}

void Button::ShowState() {
  Widget* w = target_.Get();
  if (!w) return;
  // Disabled outranks pressed, and pressed outranks hover.
  const Color c = !IsEnabled() ? disabled_ : isPressed_ ? pressed_ : isHovered_ ? hover_ : normal_;
  // The widget keeps its own alpha: the colours tint, fades stay with the widget.
  w->SetColor({c.r, c.g, c.b, w->Alpha()});
}

void Button::Click() {
  if (!IsEnabled()) return;
  UIService& ui = Engine::Current().Service<UIService>();
  // Saving the previous button allows nesting: if a handler of A clicks B, Current gives B during
  // B's handlers and A again afterwards. Nothing of this button is read after Invoke, so a handler
  // may destroy it.
  Ref<Button> before = ui.SwapCurrentButton(Ref<Button>(this));
  onClick_.Invoke(this);
  ui.SwapCurrentButton(before);
}

void Button::OnPress(bool pressed) {
  isPressed_ = pressed && IsEnabled();
  ShowState();
}

void Button::OnClick() {
  Click();
}

void Button::OnHover(bool over) {
  isHovered_ = over;
  ShowState();
}

void Button::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_OnClick", onClick_.Entries());
  v.Field("m_Target", target_);
  v.Field("m_NormalColor", normal_);
  v.Field("m_HoverColor", hover_);
  v.Field("m_PressedColor", pressed_);
  v.Field("m_DisabledColor", disabled_);
}

}  // namespace engine
