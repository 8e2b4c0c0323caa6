/*
 * Runs a death picture and hands over to the death knock. Enabling the object starts its clip and
 * sets the character's texture and voice; the handlers registered below then play cues or switch
 * panels. ShowKnock makes its switch behind a black fade and gives way if the sequence has ended
 * by then. DeathAnimClicker is the way to end it early.
 */
#include "game/gameplay/death/DeathAnim.h"

#include <utility>

#include "engine/anim/Animation.h"
#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Handlers.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/gameplay/death/DeathSequenceGuard.h"
#include "game/gameplay/death/KnockCallbacks.h"
#include "game/profile/User.h"
#include "game/ui/FullScreenFade.h"
#include "game/ui/UIController.h"
#include "game/ui/runend/DeathPanel.h"

ENGINE_REGISTER(DeathAnim);
ENGINE_HANDLER(DeathAnim, PlayMammoth);
ENGINE_HANDLER(DeathAnim, PlayDizzy);
ENGINE_HANDLER(DeathAnim, PlayWooah);
ENGINE_HANDLER(DeathAnim, PlayCrash);
ENGINE_HANDLER(DeathAnim, PlayExplosion);
ENGINE_HANDLER(DeathAnim, PlayBreathe);
ENGINE_HANDLER(DeathAnim, PlayEmpty);
ENGINE_HANDLER(DeathAnim, PlayMoth);
ENGINE_HANDLER(DeathAnim, ShowWallHit);
ENGINE_HANDLER(DeathAnim, ShowKnock);

ENGINE_REGISTER(DeathAnimClicker);
ENGINE_HANDLER(DeathAnimClicker, ClickedOn);

namespace {

void PlayCue(AudioCueName cue) {
  if (engine::Ref<AudioManager> audio = AudioManager::Instance()) audio->PlayCue(cue, false);
}

void DisplayPanel(std::string_view name, bool show) {
  if (engine::Ref<UIController> ui = UIController::Instance()) ui->DisplayPanel(name, show);
}

}  // namespace

void DeathAnim::Fields(engine::FieldVisitor& v) {
  v.Field("_Material", _Material);
  v.Field("_male", _male);
}

void DeathAnim::OnEnable() {
  if (engine::Animation* animation = GetComponent<engine::Animation>()) {
    animation->SetWrapMode(engine::WrapMode::Once);
    animation->Play({}, engine::WrapMode::Once);
  }
  engine::Ref<User> user = User::Instance();
  // Without a user the picture falls back to pelk. This runs on each enable, so it replaces
  // whatever _male was loaded with.
  SetCharacter(user ? user->GetCharacterEnum("") : CharacterEnum::pelk);
}

// The argument only decides _male, and with it the line PlayWooah speaks; the texture comes from
// KnockCallbacks.
void DeathAnim::SetCharacter(CharacterEnum character) {
  if (_Material) _Material->SetMainTexture(KnockCallbacks::KnockCharacterTexture());
  _male = KnockCallbacks::IsMale(character);
}

void DeathAnim::PlayMammoth() {
  PlayCue(AudioCueName::mammoth_incoming);
}
void DeathAnim::PlayDizzy() {
  PlayCue(AudioCueName::speak_dizzy);
}
void DeathAnim::PlayWooah() {
  PlayCue(_male ? AudioCueName::speak_death_flying : AudioCueName::speak_death_flying_pelkline);
}
// Two cues start together: the crash sound and the character's flying line.
void DeathAnim::PlayCrash() {
  PlayCue(AudioCueName::wheelie);
  PlayWooah();
}
void DeathAnim::PlayExplosion() {
  PlayCue(AudioCueName::explosion);
}
void DeathAnim::PlayBreathe() {
  PlayCue(AudioCueName::Pelk_out_of_breath);
}
void DeathAnim::PlayEmpty() {
  PlayCue(AudioCueName::empty_flask);
}
void DeathAnim::PlayMoth() {
  PlayCue(AudioCueName::moth);
}

void DeathAnim::ShowWallHit() {
  if (engine::Ref<DeathPanel> panel = DeathPanel::Instance()) panel->ShowWallDeath();
}

void DeathAnim::ShowKnock() {
  // Run from the fade, not from a routine here: this object hides on the way.
  engine::Ref<engine::SceneObject> picture(&Owner());
  UIAction onceBlack([picture] {
    engine::Ref<FullScreenFade> fade = FullScreenFade::Instance();
    // A tap that ended the sequence meanwhile leaves only the fade back.
    if (DeathSequenceGuard::Ended()) {
      // The screen is black at this point, so the early exit has to fade back too.
      if (fade) fade->FadeOutBlack(nullptr, true);
      return;
    }
    // The picture goes and the knocker's background is set before the fade back is requested.
    if (picture) picture->SetActive(false);
    if (engine::Ref<DeathPanel> panel = DeathPanel::Instance()) panel->ShowCurrentKnockerBG();
    if (fade) fade->FadeOutBlack(nullptr, true);
    DisplayPanel("DeathAnimPanel", false);
    DisplayPanel("DeathKnocker", true);
  });
  // Without a fade the switch happens at once.
  if (engine::Ref<FullScreenFade> fade = FullScreenFade::Instance())
    fade->FadeInBlack(std::move(onceBlack), true);
  else
    onceBlack();
}

// Hides the panel only if TryEnd returns true, the same test DeathSceneController::End makes.
void DeathAnimClicker::ClickedOn() {
  if (DeathSequenceGuard::TryEnd()) DeathPanel::Hide();
}
