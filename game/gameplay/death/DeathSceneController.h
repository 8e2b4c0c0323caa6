#pragma once
// The death scene: it carries the death's data, which the death panel reads to
// choose its picture, and shows the tap catcher while the death sequence plays.
//
// It also has a timeline of its own (a voice, three knocks, the mouth closing,
// the wall's crash, then the ending behind the black curtain), which runs only
// while its object is active. The object hides itself when it wakes and Play
// does not show it, so only the scene's configuration can start the timeline.

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/GameEnums.h"
#include "game/foundation/audio/AudioCue.h"
#include "game/foundation/base/SingletonBehaviour.h"
#include "game/gameplay/character/CharacterController.h"
#include "game/gameplay/level/LevelData.h"

class DeathSceneController : public SingletonBehaviour<DeathSceneController> {
 public:
  // The voice comes this long before the knocks.
  static constexpr float kVoiceLead = 0.666f;
  static constexpr float kKnockGap = 0.1466f;
  static constexpr float kWallHitTime = 1.95f;
  // The ending comes this long after the voice has ended.
  static constexpr float kEndAfterVoice = 1;
  // An energy death only waits this long.
  static constexpr float kEnergyDeathSeconds = 5;
  // A voice line whose length is unknown counts this long.
  static constexpr float kDefaultTalkSeconds = 2;

  // Gives the HUD its cut-scene steps: the knock intro on a restart and Play in
  // the death step.
  static void ConnectHud();

  void Awake() override;
  void Update() override;
  void Fields(engine::FieldVisitor& v) override;

  // A death sequence starts: the tap catcher comes up.
  void Play();
  // The timeline's end, once the curtain is black.
  void End();
  // Starts the ending at once.
  void Skipped();

  float p_time = 0;
  float p_knockDelay = 2;
  float p_talkLength = 0;
  engine::Ref<engine::SceneObject> p_deathAnimation;
  engine::Ref<engine::SceneObject> p_mouthAnimation;
  engine::Ref<engine::SceneObject> p_mouthStill;
  SceneType sceneType = SceneType::sky;
  DeathType deathType = DeathType::obstacle;
  engine::Ref<CharacterController> character;
  engine::Ref<AudioCue> m_wallHitSounds;
  bool m_EndBegun = false;

 private:
  // The ending: the black curtain, then End.
  void BeginEnding();
};
