#pragma once
// A bar showing a value from 0 to 1 through its foreground widget: a filled
// sprite's fill amount, or else the foreground's width as a share of its full
// width (the width it had when the bar woke).

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIHandler.h"

namespace engine {

class Widget;

class ProgressBar : public Behaviour {
 public:
  void Awake() override;

  float Value() const { return value_; }
  // Clamped to 0..1; runs the change handlers (with the bar as argument) on a real change.
  void SetValue(float value);
  Ref<Widget> Foreground() const { return foreground_; }
  void SetForeground(Ref<Widget> foreground);

  UIHandlerList& ChangeHandlers() { return onChange_; }

  // Shows the value on the foreground now.
  void ForceUpdate();

  void Fields(FieldVisitor& v) override;

 protected:
  int FullWidth() const { return fullWidth_; }

 private:
  float value_ = 1;
  Ref<Widget> foreground_;
  UIHandlerList onChange_;
  int fullWidth_ = -1;  // unknown until the foreground is seen
};

}  // namespace engine
