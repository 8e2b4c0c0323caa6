/*
 * Keeps an on/off value, its checkmark and the exclusivity of its group. Clicks go through
 * SetValue, which switches off the others, then updates the checkmark and runs the handlers.
 */
#include "engine/ui/Toggle.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/ui/UIService.h"
#include "engine/ui/Widget.h"

namespace engine {

ENGINE_REGISTER(Toggle);

void Toggle::Awake() {
  Engine::Current().Service<UIService>();
}

void Toggle::OnEnable() {
  // Loading fields sets the value without touching the checkmark, so it is brought in line here.
  ShowState();
}

void Toggle::SetCheckmark(Ref<Widget> checkmark) {
  checkmark_ = checkmark;
  ShowState();
}

void Toggle::ShowState() {
  if (Widget* w = checkmark_.Get()) w->SetAlpha(value_ ? 1.0f : 0.0f);
}

void Toggle::SetValue(bool value) {
  if (value == value_) return;
  value_ = value;
  // The other toggles' handlers run inside the loop and may destroy this one; the reference tells
  // afterwards.
  Ref<Toggle> self(this);
  if (value && group_ != 0) {
    std::vector<Toggle*> all;
    Engine::Current().FindComponents(all);
    for (Toggle* t : all)
      if (t != this && t->group_ == group_ && t->value_) t->SetValue(false);
  }
  if (!self) return;
  ShowState();
  onChange_.Invoke(this);
}

Toggle* Toggle::ActiveOfGroup(int group) {
  std::vector<Toggle*> all;
  Engine::Current().FindComponents(all);
  for (Toggle* t : all)
    if (t->group_ == group && t->value_) return t;
  return nullptr;
}

void Toggle::OnClick() {
  // Holds back clicks only; SetValue(false) still switches the last one off.
  if (value_ && group_ != 0 && !canBeNone_) return;
  SetValue(!value_);
}

void Toggle::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_Value", value_);
  v.Field("m_Group", group_);
  v.Field("m_OptionCanBeNone", canBeNone_);
  v.Field("m_Checkmark", checkmark_);
  v.Field("m_OnChange", onChange_.Entries());
}

}  // namespace engine
