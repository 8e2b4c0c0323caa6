#pragma once
// An on/off switch flipped by a click. Toggles of the same non-zero group are
// exclusive: switching one on switches the others off, and a click does not
// switch the last one off unless the group may have none. The checkmark
// widget shows at full alpha when on and hidden when off.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIHandler.h"
#include "engine/ui/UIReceiver.h"

namespace engine {

class Widget;

class Toggle : public Behaviour, public UIReceiver {
 public:
  void Awake() override;
  void OnEnable() override;

  bool Value() const { return value_; }
  // Runs the change handlers (with the toggle as argument) on a real change.
  void SetValue(bool value);
  int Group() const { return group_; }
  void SetGroup(int group) { group_ = group; }
  bool OptionCanBeNone() const { return canBeNone_; }
  void SetOptionCanBeNone(bool can) { canBeNone_ = can; }
  Ref<Widget> Checkmark() const { return checkmark_; }
  void SetCheckmark(Ref<Widget> checkmark);

  UIHandlerList& ChangeHandlers() { return onChange_; }

  // The toggle of the group that is on, or null.
  static Toggle* ActiveOfGroup(int group);

  void OnClick() override;

  void Fields(FieldVisitor& v) override;

 private:
  void ShowState();

  bool value_ = false;
  int group_ = 0;
  bool canBeNone_ = false;
  Ref<Widget> checkmark_;
  UIHandlerList onChange_;
};

}  // namespace engine
