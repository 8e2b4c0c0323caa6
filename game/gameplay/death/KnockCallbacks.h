#pragma once
// The knock scene: the chosen character knocks on the inside of the screen and
// speaks a line. In its start form (the HUD's knock object) its end starts the
// trolley; in its death form (the panel "DeathKnocker", _deathKnocker set) its
// end closes the death sequence behind a black fade.
//
// idle -> one frame's wait -> speaking (_speakLength) -> a 1 s pause (_waitLength)
// -> ended; a tap, or EndNow, ends it from any running state. The scene starts
// when its object is enabled; starting it while it runs starts it over.

#include <functional>

#include "engine/anim/Animation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/TweenPosition.h"
#include "game/GameEnums.h"
#include "game/foundation/audio/AudioCue.h"

class KnockCallbacks : public engine::Behaviour {
 public:
  // The knock pictures: this folder followed by the character's enumeration name.
  static constexpr const char* kTextureFolder = "Animations/Knock/Textures/";
  // A spoken line whose length is unknown lasts this long.
  static constexpr float kDefaultSpeakSeconds = 2;
  static constexpr float kPauseSeconds = 1;

  // Loads the character's knock picture for every knock scene and death picture
  // (none when it is missing), then calls lOnComplete at once.
  static void LoadCharacterTexture(CharacterEnum lCharacter, std::function<void()> lOnComplete);
  static engine::Ref<engine::Texture> KnockCharacterTexture() { return m_CurrentCharacterTexture; }
  // pelkline, ninja and aloha speak the female line; every other value the male one.
  static bool IsMale(CharacterEnum character);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Fields(engine::FieldVisitor& v) override;

  void PlayAnim();
  void SetCharacter(CharacterEnum character);
  void EndNow();

  // Events of the knock animation.
  void _PlayKnockAudio();
  void _SetMouthTalk();

  engine::Ref<AudioCue> _knockSound;
  engine::Ref<AudioCue> _introSpeak;
  engine::Ref<AudioCue> _introSpeakPelkline;
  engine::Ref<engine::Material> _knockMaterial;
  engine::Ref<engine::TweenPosition> m_ExitTween;
  engine::Ref<engine::Animation> _mouthAnimation;
  bool _deathKnocker = false;
  engine::Ref<engine::Animation> _animation;
  bool _male = true;
  float _speakLength = 0;
  float _waitLength = 0;
  bool m_AnimActive = false;

 private:
  engine::Routine _Speak();
  void CloseMouth();
  void p_Stop();

  static inline engine::Ref<engine::Texture> m_CurrentCharacterTexture;
  engine::RoutineHandle p_SpeakRoutine;
};
