/*
 * Times a death scene by its own clock and then closes it behind a fade. Update adds up p_time and
 * fires the voice line, the knocks, the mouth change and the wall hit as their moments pass. The
 * scene's end and Skipped both lead to BeginEnding, with m_EndBegun keeping them from starting two
 * fades. End then clears the scene and resets the clock and the flag.
 */
#include "game/gameplay/death/DeathSceneController.h"

#include <cmath>
#include <initializer_list>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/gameplay/death/DeathSequenceGuard.h"
#include "game/gameplay/death/KnockCallbacks.h"
#include "game/ui/UIController.h"
#include "game/ui/hud/GameHUD.h"
#include "game/ui/runend/DeathPanel.h"

ENGINE_REGISTER(DeathSceneController);

namespace {

// Every engine starts with no death sequence running.
const bool kReset = [] {
  engine::Engine::AddResetHook([] { DeathSequenceGuard::TryEnd(); });
  return true;
}();

void PlayOnce(const engine::Ref<AudioCue>& cue) {
  if (cue) cue->Play(false, false);
}

void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

void DeathSceneController::ConnectHud() {
  GameHUD::CutScenes& hooks = GameHUD::CutSceneHooks();
  // Only empty hooks are filled, so one set earlier stays. The scene hook looks up the instance
  // when it is called and holds no pointer to this controller.
  if (!hooks.PlayKnockIntro)
    hooks.PlayKnockIntro = [](engine::SceneObject& knocker) {
      if (KnockCallbacks* knock = knocker.GetComponent<KnockCallbacks>()) knock->PlayAnim();
    };
  if (!hooks.PlayDeathScene)
    hooks.PlayDeathScene = [] {
      if (engine::Ref<DeathSceneController> scene = Instance()) scene->Play();
    };
}

void DeathSceneController::Fields(engine::FieldVisitor& v) {
  v.Field("p_time", p_time);
  v.Field("p_knockDelay", p_knockDelay);
  v.Field("p_talkLength", p_talkLength);
  v.Field("p_deathAnimation", p_deathAnimation);
  v.Field("p_mouthAnimation", p_mouthAnimation);
  v.Field("p_mouthStill", p_mouthStill);
  v.Field("sceneType", sceneType);
  v.Field("deathType", deathType);
  v.Field("character", character);
  v.Field("m_wallHitSounds", m_wallHitSounds);
  v.Field("m_EndBegun", m_EndBegun);
}

void DeathSceneController::Awake() {
  SingletonBehaviour<DeathSceneController>::Awake();
  ConnectHud();
  Owner().SetActive(false);
}

void DeathSceneController::Play() {
  DeathSequenceGuard::Begin();
  if (engine::Ref<UIController> ui = UIController::Instance())
    ui->DisplayPanel("DeathAnimClicker", true);
}

void DeathSceneController::Update() {
  const float before = p_time;
  p_time += engine::Time::DeltaTime();
  const float after = p_time;
  // A moment is reached in the frame that crosses it; moments at 0 or before never are.
  auto reached = [before, after](float moment) { return before < moment && after >= moment; };

  // An energy death has no knocks or voice; it just waits out its fixed time.
  if (deathType == DeathType::energy) {
    if (p_time > kEnergyDeathSeconds && !m_EndBegun) {
      m_EndBegun = true;
      BeginEnding();
    }
    return;
  }

  const float voice = p_knockDelay - kVoiceLead;
  // Each moment fires once: with a voice moment of 2.0, a frame going from 1.98 to 2.01 starts the
  // line, and the next frame begins past it.
  if (reached(voice)) {
    engine::Ref<AudioCue> line = character ? character->p_soundKnocking : nullptr;
    PlayOnce(line);
    // NAN makes a missing line fail the finite test below, so it gets the default length.
    const float length = line ? line->GetLength() : NAN;
    // Replaces the loaded value before the mouth and ending checks below use it. A voice moment of
    // 1 and a 3 second line still the mouth at 4.
    p_talkLength = std::isfinite(length) ? length : kDefaultTalkSeconds;
  }
  // Three knocks, evenly spaced, the first at p_knockDelay itself.
  for (float knock : {p_knockDelay, p_knockDelay + kKnockGap, p_knockDelay + 2 * kKnockGap})
    if (reached(knock) && character) PlayOnce(character->p_soundKnock);
  if (reached(voice + p_talkLength)) {
    Show(p_mouthAnimation, false);
    Show(p_mouthStill, true);
  }
  if (deathType == DeathType::wall && reached(kWallHitTime)) PlayOnce(m_wallHitSounds);
  if (reached(voice + p_talkLength + kEndAfterVoice) && !m_EndBegun) {
    m_EndBegun = true;
    BeginEnding();
  }
}

void DeathSceneController::BeginEnding() {
  // The fade may outlast this object, so the action checks the reference before calling End.
  engine::Ref<DeathSceneController> self(this);
  UIAction onceBlack(
      [self] {
        if (self) self->End();
      },
      self);
  if (engine::Ref<UIController> ui = UIController::Instance())
    ui->TriggerFadeIn(std::move(onceBlack), true);
  else
    onceBlack();
}

void DeathSceneController::End() {
  engine::Ref<UIController> ui = UIController::Instance();
  if (ui) ui->DisplayPanel("DeathAnimClicker", false);
  // Destroyed objects are also cleared from the members, so later calls find them empty.
  for (engine::Ref<engine::SceneObject>* object :
       {&p_mouthAnimation, &p_mouthStill, &p_deathAnimation}) {
    if (*object) GetEngine().Destroy(**object);
    *object = {};
  }
  // Reset before the object goes inactive, so its next activation counts from zero and can end
  // again.
  p_time = 0;
  m_EndBegun = false;
  Owner().SetActive(false);
  if (DeathSequenceGuard::TryEnd()) DeathPanel::Hide();
  if (ui) ui->TriggerFadeOut(nullptr, true);
}

void DeathSceneController::Skipped() {
  engine::Log::Info("Skip called on Death Anim", this);
  // A skip while the ending already runs does nothing.
  if (m_EndBegun) return;
  m_EndBegun = true;
  BeginEnding();
}
