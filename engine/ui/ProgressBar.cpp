/*
 * Clamps a value to 0..1 and shows it on the foreground widget, by fill amount or by width.
 */
#include "engine/ui/ProgressBar.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/ui/UISprite.h"

namespace engine {

ENGINE_REGISTER(ProgressBar);

void ProgressBar::Awake() {
  value_ = Mathf::Clamp01(value_);
  SetForeground(foreground_);
}

void ProgressBar::SetForeground(Ref<Widget> foreground) {
  foreground_ = foreground;
  // Must be read before ForceUpdate narrows the widget, or the reduced width would count as full.
  fullWidth_ = foreground_ ? foreground_->Width() : -1;
  ForceUpdate();
}

void ProgressBar::SetValue(float value) {
  value = Mathf::Clamp01(value);
  // Compared after clamping, so setting 1.5 on a full bar runs no handlers.
  if (value == value_) return;
  value_ = value;
  ForceUpdate();
  onChange_.Invoke(this);
}

void ProgressBar::ForceUpdate() {
  Widget* w = foreground_.Get();
  if (!w) return;
  if (auto* sprite = dynamic_cast<UISprite*>(w); sprite && sprite->Type() == SpriteType::Filled) {
    sprite->SetFillAmount(value_);
  } else if (fullWidth_ >= 0) {
    // A full width of 200 at value 0.25 gives 50.
    w->SetWidth(Mathf::RoundToInt(float(fullWidth_) * value_));
  }
}

void ProgressBar::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_Value", value_);
  v.Field("m_Foreground", foreground_);
  v.Field("m_OnChange", onChange_.Entries());
}

}  // namespace engine
