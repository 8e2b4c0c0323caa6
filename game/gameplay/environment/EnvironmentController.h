#pragma once
// Blends the run's look (fog, ambient light, sun and cart light, sky) from one
// environment setting to the next as the player enters each piece, and applies
// the blended values right before the game camera renders. It sits on the game
// camera. Two console switches turn fog and lighting off for inspection.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/gameplay/environment/EnvironmentSetting.h"

namespace engine {
class Camera;
class Light;
class SceneObject;
}  // namespace engine

class EnvironmentController : public engine::Behaviour {
 public:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnPreRender() override;
  void Fields(engine::FieldVisitor& v) override;

  // Starts a half-second blend from the present target to Next; the sky
  // switches at once. None keeps the target.
  void BlendTo(EnvironmentSetting* Next);
  // Applies a setting at once; none applies the plain default.
  void ForceSettings(EnvironmentSetting* Settings);
  void UpdateSkybox(const EnvironmentSetting* Settings);

  static void ToggleFog(bool value) { m_FogEnabled = value; }
  static void ToggleLighting(bool value) { m_LightingEnabled = value; }

  // The console switches, for the whole game.
  static bool m_FogEnabled;
  static bool m_LightingEnabled;

  engine::Ref<EnvironmentSetting> m_Current;
  engine::Ref<EnvironmentSetting> m_Next;
  float m_BlendStep = 1;
  engine::Ref<engine::Camera> m_GameCamera;
  EnvironmentSetting m_Default;
  float m_BlendTime = 0.5f;
  float m_FogDistance = 400;
  engine::Ref<engine::Light> m_TrolleyLight;
  engine::Ref<engine::Light> m_SunLight;
  engine::Ref<engine::SceneObject> m_Skybox;
  engine::Ref<engine::SceneObject> m_SkyboxSurf;

 private:
  // The setting, or the default when it is gone.
  const EnvironmentSetting& p_Setting(const engine::Ref<EnvironmentSetting>& setting) const;
  void p_TakeParts();
  void p_ApplySwitches();

  bool p_Given = false;  // a setting came before Start
  bool p_Taken = false;  // the camera and the sky are looked up, missing parts reported
};
