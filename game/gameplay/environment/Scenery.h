#pragma once
// Small scripts of the track's decoration: rolling rocks and a mammoth that
// go with the cart's speed, and signs that spin at a steady pace.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Animation;
class Transform;
}  // namespace engine

// Rolls about its own x axis with the cart's speed.
class RockRoller : public engine::Behaviour {
 public:
  void Awake() override;
  void Update() override;
  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Transform> m_Transform;
  float m_SpeedScale = 32;  // degrees per unit of speed and second
};

// Turns about its own up axis, a quarter turn a second.
class SignSpinner : public engine::Behaviour {
 public:
  void Awake() override;
  void Update() override;

  engine::Ref<engine::Transform> _transformCache;
};

// Plays its object's "Base Stack" clip at a pace set by the cart's speed.
class MammothSpeedControl : public engine::Behaviour {
 public:
  void Awake() override;
  void Update() override;
  void Fields(engine::FieldVisitor& v) override;

  static constexpr const char* kStateName = "Base Stack";

  engine::Ref<engine::Transform> m_Transform;
  engine::Ref<engine::Animation> m_Anim;
  float m_AnimSpeedScale = 0.1f;

 private:
  bool p_Ready = false;  // the clip is there
};
