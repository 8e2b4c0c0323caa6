/*
 * Three small scenery behaviours that move each frame: one rolls its object with the trolley's
 * speed, one spins at a constant rate, and one ties an animation clip's playback speed to the
 * trolley. They share no state beyond the speed read from TrolleyState.
 */
#include "game/gameplay/environment/Scenery.h"

#include "engine/anim/Animation.h"
#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/gameplay/player/TrolleyState.h"

ENGINE_REGISTER(RockRoller);
ENGINE_REGISTER(SignSpinner);
ENGINE_REGISTER(MammothSpeedControl);

void RockRoller::Fields(engine::FieldVisitor& v) {
  v.Field("m_SpeedScale", m_SpeedScale);
}

void RockRoller::Awake() {
  m_Transform = &GetTransform();
}

void RockRoller::Update() {
  // Speed times frame time is the distance covered; at speed 20, a 0.05 s frame and a scale of 2
  // the turn is 2.
  if (engine::Transform* lTransform = m_Transform.Get())
    lTransform->Rotate(engine::Vector3::Right(),
                       TrolleyState::Speed() * engine::Time::DeltaTime() * m_SpeedScale,
                       engine::Space::Self);
}

void SignSpinner::Awake() {
  _transformCache = &GetTransform();
}

void SignSpinner::Update() {
  if (engine::Transform* lTransform = _transformCache.Get())
    lTransform->Rotate(engine::Vector3::Up(), 90 * engine::Time::DeltaTime(), engine::Space::Self);
}

void MammothSpeedControl::Fields(engine::FieldVisitor& v) {
  v.Field("m_AnimSpeedScale", m_AnimSpeedScale);
}

void MammothSpeedControl::Awake() {
  m_Transform = &GetTransform();
  m_Anim = GetComponent<engine::Animation>();
  // The clip is looked up once here; without it Update does nothing.
  p_Ready = m_Anim && m_Anim->GetClip(kStateName);
  if (!p_Ready)
    engine::Log::Warning(std::string("MammothSpeedControl: no animation with the clip \"") +
                             kStateName + "\" on its object",
                         this);
}

void MammothSpeedControl::Update() {
  // Set every frame because the trolley's speed changes; m_Anim is tested again as it may have
  // gone since Awake.
  if (p_Ready && m_Anim) m_Anim->SetSpeed(kStateName, m_AnimSpeedScale * TrolleyState::Speed());
}
