/*
 * Plays a short scene of a spoken line and a pause, then either starts the player or closes the
 * death sequence behind a black fade. Enabling the object calls PlayAnim, which clears old state
 * and starts _Speak; that routine sets _speakLength, and Update counts it and _waitLength down
 * until it calls EndNow. A tap reaches EndNow directly. The picture is static and shared, so
 * LoadCharacterTexture has to run before PlayAnim for the material to receive it.
 */
#include "game/gameplay/death/KnockCallbacks.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Enum.h"
#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/gameplay/death/DeathSceneController.h"
#include "game/gameplay/death/DeathSequenceGuard.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "game/ui/FullScreenFade.h"
#include "game/ui/runend/DeathPanel.h"

ENGINE_REGISTER(KnockCallbacks);
ENGINE_HANDLER(KnockCallbacks, _PlayKnockAudio);
ENGINE_HANDLER(KnockCallbacks, _SetMouthTalk);

namespace {

// An engine reset drops the shared texture: -1 has no enumeration name, so the load takes its
// empty branch. The callback passed is empty too, which is why it is tested before the call.
const bool kReset = [] {
  engine::Engine::AddResetHook([] { KnockCallbacks::LoadCharacterTexture(CharacterEnum(-1), {}); });
  return true;
}();

// Samples an animation's clip at its first pose and stops it.
void Rewind(const engine::Ref<engine::Animation>& animation) {
  if (!animation) return;
  engine::Ref<engine::AnimationClip> clip = animation->CurrentClip();
  // With no current clip the default one supplies the pose.
  if (!clip) clip = animation->DefaultClip();
  if (clip) animation->Sample(clip->Name(), 0);
  animation->Stop();
}

}  // namespace

void KnockCallbacks::LoadCharacterTexture(CharacterEnum lCharacter,
                                          std::function<void()> lOnComplete) {
  const std::string_view name = engine::EnumName(lCharacter);
  if (name.empty()) {
    // Only the engine's reset asks for no character; a real one out of range is a fault.
    if (int32_t(lCharacter) != -1)
      engine::Log::Warning("KnockCallbacks: no knock picture for character " +
                           std::to_string(int32_t(lCharacter)));
    m_CurrentCharacterTexture = {};
  } else {
    m_CurrentCharacterTexture =
        engine::Resources::Load<engine::Texture>(std::string(kTextureFolder) + std::string(name));
  }
  if (lOnComplete) lOnComplete();
}

bool KnockCallbacks::IsMale(CharacterEnum character) {
  return character != CharacterEnum::pelkline && character != CharacterEnum::ninja &&
         character != CharacterEnum::aloha;
}

void KnockCallbacks::Fields(engine::FieldVisitor& v) {
  v.Field("_knockSound", _knockSound);
  v.Field("_introSpeak", _introSpeak);
  v.Field("_introSpeakPelkline", _introSpeakPelkline);
  v.Field("_knockMaterial", _knockMaterial);
  v.Field("m_ExitTween", m_ExitTween);
  v.Field("_mouthAnimation", _mouthAnimation);
  v.Field("_deathKnocker", _deathKnocker);
  v.Field("_animation", _animation);
  v.Field("_male", _male);
  v.Field("_speakLength", _speakLength);
  v.Field("_waitLength", _waitLength);
  v.Field("m_AnimActive", m_AnimActive);
}

void KnockCallbacks::Awake() {
  if (!_animation) _animation = GetComponent<engine::Animation>();
  DeathSceneController::ConnectHud();
}

void KnockCallbacks::OnEnable() {
  PlayAnim();
}

// The timers and m_AnimActive keep their values here; PlayAnim clears them through p_Stop on the
// next enable.
void KnockCallbacks::OnDisable() {
  // The next start begins from the first pose.
  Rewind(_animation);
  Rewind(_mouthAnimation);
}

// Brings the scene back to idle for both PlayAnim and EndNow. With both timers at zero and
// m_AnimActive false, Update can no longer reach EndNow.
void KnockCallbacks::p_Stop() {
  if (p_SpeakRoutine) StopRoutine(p_SpeakRoutine);
  p_SpeakRoutine = {};
  if (_animation) _animation->Stop();
  m_AnimActive = false;
  _speakLength = 0;
  _waitLength = 0;
  CloseMouth();
}

void KnockCallbacks::PlayAnim() {
  // An inactive scene starts when it is shown.
  if (!Owner().ActiveInHierarchy()) {
    // Activation runs OnEnable, which calls PlayAnim again, so this call must return instead of
    // starting a second time.
    Owner().SetActive(true);
    return;
  }
  // Started again while running: the pending line and both animations go first, so
  // the line is spoken once and the scene ends once.
  p_Stop();
  engine::Ref<User> user = User::Instance();
  SetCharacter(user ? user->GetCharacterEnum("") : CharacterEnum::pelk);
  if (m_ExitTween) {
    // The exit tween waits at its start, disabled, until EndNow enables it.
    m_ExitTween->ResetToBeginning();
    m_ExitTween->SetEnabled(false);
  }
  p_SpeakRoutine = StartRoutine(_Speak());
  m_AnimActive = true;
}

engine::Routine KnockCallbacks::_Speak() {
  // The wait lets PlayAnim store the routine's handle before the last line here clears it.
  co_await engine::NextFrame();
  const engine::Ref<AudioCue>& line = _male ? _introSpeak : _introSpeakPelkline;
  // A missing cue yields NaN, which fails the test below and so gets the default length.
  const float length = line ? line->Play(false, false) : std::numeric_limits<float>::quiet_NaN();
  // A length that is not a positive number would leave the scene waiting for a tap.
  _speakLength = std::isfinite(length) && length > 0 ? length : kDefaultSpeakSeconds;
  if (_animation) _animation->Play();
  if (_mouthAnimation) _mouthAnimation->Play();
  p_SpeakRoutine = {};
}

// A 2 s line closes the mouth after about 2 s and ends the scene about 1 s later. During the first
// frame's wait both timers are zero, so nothing counts.
void KnockCallbacks::Update() {
  const float dt = engine::Time::DeltaTime();
  if (_speakLength > 0) {
    _speakLength -= dt;
    if (_speakLength <= 0) {
      _speakLength = 0;
      CloseMouth();
      _waitLength = kPauseSeconds;
    }
  } else if (_waitLength > 0) {
    _waitLength -= dt;
    if (_waitLength <= 0) {
      _waitLength = 0;
      EndNow();
    }
  }
  // Tested after the timers: if they have just ended the scene, p_Stop has cleared m_AnimActive
  // and the tap cannot end it again.
  if (m_AnimActive && engine::Input::TouchCount() > 0 &&
      engine::Input::GetTouch(0).phase == engine::TouchPhase::Ended)
    EndNow();
}

// The character chooses only the voice; the picture is whichever one LoadCharacterTexture stored
// last.
void KnockCallbacks::SetCharacter(CharacterEnum character) {
  if (_knockMaterial) _knockMaterial->SetMainTexture(m_CurrentCharacterTexture);
  _male = IsMale(character);
}

void KnockCallbacks::CloseMouth() {
  Rewind(_mouthAnimation);
}

void KnockCallbacks::EndNow() {
  p_Stop();
  if (m_ExitTween) {
    m_ExitTween->SetEnabled(true);
    m_ExitTween->ResetToBeginning();
    m_ExitTween->PlayForward();
  }
  if (!_deathKnocker) {
    if (engine::Ref<PlayerController> player = PlayerController::Instance())
      player->StartPlayer();
    else
      engine::Log::Error("KnockCallbacks: there is no player to start", this);
    return;
  }
  // Once black the death sequence ends, unless a tap has ended it already.
  UIAction onceBlack([] {
    // The fade out lies outside the guard, so the curtain lifts even when a tap has already ended
    // the sequence. Nothing is captured, so the action does not need this object later.
    if (DeathSequenceGuard::TryEnd()) DeathPanel::Hide();
    if (engine::Ref<FullScreenFade> fade = FullScreenFade::Instance())
      fade->FadeOutBlack(nullptr, true);
  });
  if (engine::Ref<FullScreenFade> fade = FullScreenFade::Instance())
    fade->FadeInBlack(std::move(onceBlack), true);
  else
    onceBlack();
}

void KnockCallbacks::_PlayKnockAudio() {
  if (_knockSound) _knockSound->Play(false, false);
}

void KnockCallbacks::_SetMouthTalk() {
  if (_mouthAnimation) _mouthAnimation->Play();
}
