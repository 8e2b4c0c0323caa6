#pragma once
// The small family scene behind the wheel-of-fortune panel. Until its stage
// is built this does nothing: the wheel panel shows and hides it and sets
// its stop-button picture through these calls.

#include "game/foundation/base/SingletonBehaviour.h"

class FamilyCam : public SingletonBehaviour<FamilyCam> {
 public:
  void Init() {}
  void Hide() {}
  void SetButtonState(bool /*lActive*/) {}
};
