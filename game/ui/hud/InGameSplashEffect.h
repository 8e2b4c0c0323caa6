#pragma once
// The HUD's splash over the screen when the trolley runs through a puddle.
// This holds how often it was asked for; the splash itself comes with the
// HUD's own work.

#include "game/foundation/base/SingletonBehaviour.h"

class InGameSplashEffect : public SingletonBehaviour<InGameSplashEffect> {
 public:
  // Plays the splash on the scene's effect; nothing without one.
  static void Trigger();

  int m_Triggered = 0;
};
