#pragma once
// The splash screens' object. The end of its tween is bound to SplashScreensComplete: in the
// preload scene that ends the preload controller's splash step; in the game scene the splash
// panel hides itself and shows the main menu.

#include "engine/core/Behaviour.h"

class SplashScreens : public engine::Behaviour {
 public:
  void SplashScreensComplete();
};
