#pragma once
// The death scene: it carries the death's data, which the death panel reads to
// choose its picture. This holds the data the run's death hands it; the
// scene's timeline, tap catcher and voice come with the cut-scenes' own work.

#include "engine/core/Ref.h"
#include "game/GameEnums.h"
#include "game/foundation/base/SingletonBehaviour.h"
#include "game/gameplay/character/CharacterController.h"
#include "game/gameplay/level/LevelData.h"

class DeathSceneController : public SingletonBehaviour<DeathSceneController> {
 public:
  SceneType sceneType = SceneType::sky;
  DeathType deathType = DeathType::obstacle;
  engine::Ref<CharacterController> character;
  // How often a death handed its data over.
  int m_Deaths = 0;
};
