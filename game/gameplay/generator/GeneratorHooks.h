#pragma once
// Where the generator reaches the parts of the game around the run: the
// player's run state and traveller, the settings and the profile, the
// environment, the run camera, the high-score marker, the track object pools
// and the enemy registry. Those parts set them; an empty one does nothing and
// answers a neutral value (0, false, none).

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "game/gameplay/objects/PelkObjectDef.h"

class EnvironmentController;
class EnvironmentSetting;
class PelkObjectRuntime;
class SceneTraveler;

struct GeneratorHooks {
  // The player.
  std::function<SceneTraveler*()> PlayerTraveler;  // m_playerTraveler
  std::function<void()> ResetPlayer;
  std::function<void()> InitPosition;
  std::function<int()> GetLevel;  // the player's scene counter
  std::function<void(int)> SetLevel;
  std::function<float()> Distance;
  std::function<bool()> SuperRocketActive;
  // Empty: the energy is not known and the pit stop rule does not apply.
  std::function<float()> CurrentEnergy;
  std::function<void(bool)> SetIceScene;
  std::function<void()> EndTutorial;
  std::function<void(DeathType, bool)> Die;

  // The settings and the profile; an empty profile hook is an absent profile.
  std::function<bool()> GetShowTutorial;
  std::function<void(bool)> SetShowTutorial;
  std::function<void(const std::string&, bool)> SetProfileSetting;
  std::function<bool()> TutorialHelmetCollected;

  // The environment.
  std::function<void(EnvironmentController*, EnvironmentSetting*)> ForceSettings;
  std::function<void(EnvironmentController*, EnvironmentSetting*)> BlendTo;

  // Scene objects of the run.
  std::function<void()> ActivateRunCamera;
  std::function<void()> ReHideHighScoreMarker;
  std::function<void(bool)> SetHighScoreMarkerActive;

  // Track objects and enemies. The generator sets the pool hooks itself when
  // it wakes, and installs the enemy registry's CheckForActivations there.
  std::function<void()> InitPools;
  std::function<void()> MakeTrolleyRandomizer;
  // An instance from the pool of the start banner's definition.
  std::function<engine::Ref<PelkObjectRuntime>()> PopStartBanner;
  std::function<void()> CheckForActivations;
};
