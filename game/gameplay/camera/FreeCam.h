#pragma once
// The debug camera that flies through the paused run. It hides its own object
// when it wakes; the run camera's "Toggle Freecam" shows it where the run
// camera stands and hides it again. Its flight under touch input is not here
// yet: shown, it stands where it was put.

#include "game/foundation/base/SingletonBehaviour.h"

class FreeCam : public SingletonBehaviour<FreeCam> {
 public:
  void Awake() override;

  // Puts the free camera at the run camera's position and rotation and shows it.
  static void Activate();
  // Hides the free camera when there is one.
  static void Deactivate();
};
