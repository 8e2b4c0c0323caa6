#pragma once
// A full-screen object that swallows every touch while it is shown (during
// a purchase, for example). It hides itself after 10 s of unscaled time, so a
// lost answer never locks the screen, paused or not.

#include "game/foundation/base/SingletonBehaviour.h"

class ClickBlocker : public SingletonBehaviour<ClickBlocker> {
 public:
  static constexpr float kShowSeconds = 10;

  void Awake() override;
  void Update() override;

  // Shows or hides the registered blocker; either way its time starts again.
  static void Show(bool lState);

  void Fields(engine::FieldVisitor& v) override;

  // Seconds of unscaled time until it hides itself.
  float pTimeLeft = kShowSeconds;

 private:
  void SetShown(bool lState);
};
