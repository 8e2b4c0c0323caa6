#pragma once
// Small components that serve the character and other animated objects: the
// lost helmet that hides itself when its clip ends, objects that go once
// their animation stops, and sprites swapped by name after a delay.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Animation;
class Sprite;
}  // namespace engine

// The lost-helmet animation calls OnFinish at its end.
class HelmetScript : public engine::Behaviour {
 public:
  void OnFinish();
};

// Destroys its object as soon as its animation is not playing (also in the
// first frame when it never started, or when there is no animation).
class KillAfterAnimation : public engine::Behaviour {
 public:
  void Awake() override;
  void Update() override;

  engine::Ref<engine::Animation> p_aniamtion;
};

// Gives every sprite renderer under the object the replacement sprite of the
// same name, at start or after applyDelay seconds of game time.
class Fix2dSpritesOnCharacter : public engine::Behaviour {
 public:
  void Start() override;
  void Fields(engine::FieldVisitor& v) override;
  void ApplyFix();

  float applyDelay = 0;
  std::vector<engine::Ref<engine::Sprite>> replacementSprites;
};
