// The summer and ice worlds, and the tutorial's hooks on track objects.

#include <cstddef>
#include <string_view>

#include "engine/core/Ascii.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "game/gameplay/Constants.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "game/ui/UIController.h"
#include "game/ui/hud/GameHUD.h"

namespace {

using DuskNetClient::PelkCartRally::StoreItems::SurfboardUpgrade;

// Hook texts are level data: plain ASCII, compared without letter case.
bool Is(std::string_view text, std::string_view key) {
  return engine::EqualsIgnoringAsciiCase(text, key);
}

void TutorialPosition(int section) {
  // Does nothing without a generator, so the hooks below can call it unconditionally.
  if (engine::Ref<Generator> generator = Generator::Instance())
    generator->tutorialPosition(section);
}

void FadeOut() {
  if (engine::Ref<UIController> ui = UIController::Instance()) ui->TriggerFadeOut(nullptr, true);
}

void Switch(const engine::Ref<engine::ParticleSystem>& particles, bool on) {
  if (!particles) return;
  particles->Owner().SetActive(on);
  if (on) particles->Play();
}

}  // namespace

// Falls back to the global HUD when the player holds none. The result can still be null, which is
// why the hooks test it before use.
engine::Ref<GameHUD> PlayerController::p_HUD() const {
  return m_HUD ? m_HUD : GameHUD::Instance();
}

// ---- The worlds ----

void PlayerController::SetIceScene(bool ice) {
  // A repeated call with the same value must not restart the particles that are already running.
  if (_inIceWorld == ice) return;
  _inIceWorld = ice;
  Switch(ice ? m_DustParticles : m_SnowParticles, false);
  Switch(ice ? m_SnowParticles : m_DustParticles, true);
}

void PlayerController::SetSummerScene(bool summer) {
  // A death in this frame owns the curtain: its fade's callback must not be replaced.
  if (_inSummer == summer || p_DiedThisFrame()) return;
  // The flag changes at once, while the state changes when the screen is black. A second hook with
  // the same value during the fade is therefore ignored by the test above.
  _inSummer = summer;
  engine::Ref<Generator> generator = Generator::Instance();
  // The run's number is remembered so that the delayed action can tell whether it still belongs to
  // the same run. It is captured by value, since the action may run after this function has
  // returned.
  const int run = generator ? generator->RunCount() : -1;
  engine::Ref<PlayerController> self(this);
  UIAction once_black(
      [self, summer, run] {
        // The real-time curtain can outlive the track; a stopped or new run only clears it.
        engine::Ref<Generator> now = Generator::Instance();
        if (!now || !now->GeneratorActive() || now->RunCount() != run) {
          FadeOut();
          return;
        }
        if (summer)
          self->p_EnterSummer();
        else
          self->p_LeaveSummer();
      },
      self);
  if (engine::Ref<UIController> ui = UIController::Instance())
    ui->TriggerFadeIn(std::move(once_black), true);
  else
    once_black();
}

void PlayerController::p_EnterSummer() {
  if (engine::Ref<User> user = User::Instance()) {
    if (auto board = user->GetCurrentUpgrade<SurfboardUpgrade>()) {
      // The levels add up: level 3 gives the magnet, level 4 the magnet and the jump wheels.
      if (board->Level >= 3) _hasMagnet = true;
      if (board->Level >= 4) _hasJumpWheels = true;
    }
  }
  // The copy must be taken before OnStateEnd, which can replace _currentState with its successor.
  // p_LeaveSummer later resumes from this copy, including the time the state had already run.
  CloneState(_currentState, _preserveLastState);
  // The old state's end hands over to its successor, which the surfboard then replaces.
  if (const std::shared_ptr<TrolleyState> old = _currentState) old->OnStateEnd();
  p_EnterState(MakeState<SurfingIdle>());
  FadeOut();
  // Cleared after both handovers, so that protection given by the old state or its successor does
  // not last into the summer world.
  _isInvincible = false;
  _invulnerabilityTime = 0;
}

void PlayerController::p_LeaveSummer() {
  _hasJumpWheels = false;
  _hasMagnet = false;
  std::shared_ptr<TrolleyState> next;
  // With no state kept, or with a trolley that was braking, the run goes on from a plain idle
  // state.
  if (!_preserveLastState || dynamic_cast<TrolleySlowDown*>(_preserveLastState.get())) {
    next = MakeState<TrolleyIdle>();
  } else {
    CloneState(_preserveLastState, next);
    if (next->IsPowerup()) {
      _isInvincible = true;
      // The protection covers the rest of the interrupted power-up: one of 10 seconds that had run
      // for 4 gets 6 more plus the extra time.
      _invulnerabilityTime =
          next->endTime - next->currentTime + Constants::PowerupExtraInvicibilityTime;
    }
    if (next->family() == TrolleyState::Family::Driving) SetCarParticles(true);
    if (next->family() == TrolleyState::Family::Flying) SetCopterParticles(true);
  }
  p_EnterState(next);
  FadeOut();
}

// Makes a separate object of the same class and copies the listed fields over, so later changes to
// one do not reach the other. A null source clears the target.
void PlayerController::CloneState(const std::shared_ptr<TrolleyState>& cloneFrom,
                                  std::shared_ptr<TrolleyState>& cloneTo) {
  if (!cloneFrom) {
    cloneTo = nullptr;
    return;
  }
  cloneTo = cloneFrom->NewOfSameClass();
  TrolleyState::CopyFields(*cloneFrom, *cloneTo);
}

// ---- The tutorial's hooks ----

void PlayerController::TutorialCollide(const std::string& animation) {
  // Each hook text is tested on its own and an unknown one does nothing. The generator is told the
  // tutorial section even when there is no HUD to show the hint.
  engine::Ref<GameHUD> hud = p_HUD();
  if (Is(animation, "pitstop") && hud) hud->ShowSwipeToPitstop();
  if (Is(animation, "pitstopStopMarker")) StopForPitstop();
  if (Is(animation, "right")) {
    if (hud) hud->ShowSwipeRight();
    TutorialPosition(0);
  }
  if (Is(animation, "left")) {
    if (hud) hud->ShowSwipeLeft();
    TutorialPosition(0);
  }
  if (Is(animation, "up")) {
    if (hud) hud->ShowJump();
    TutorialPosition(1);
  }
  if (Is(animation, "down")) {
    if (hud) hud->ShowSwipeDownIcon();
    TutorialPosition(2);
  }
  if (Is(animation, "rotateleft")) {
    if (hud) hud->ShowTiltLeft();
    TutorialPosition(3);
  }
  if (Is(animation, "rotateright")) {
    if (hud) hud->ShowTiltRight();
    TutorialPosition(3);
  }
}

void PlayerController::TutorialMessage(const std::string& locID) {
  if (locID.empty()) return;
  engine::Ref<GameHUD> hud = p_HUD();
  if (Is(locID, "tutorial_rotate1") && hud) hud->ShowTiltIntro();
  if (Is(locID, "tutorial_rotate4") && hud) hud->ShowTiltSuccess();
  if (Is(locID, "tutorial_ram1")) {
    if (hud) {
      hud->ShowRam1();
      hud->ShowSwipeLeftIcon();
    }
    TutorialPosition(4);
    // Selects the hints TutorialRamResponse shows next: 1 begins the ram to the left, 4 the one to
    // the right.
    _tutorialRamState = 1;
  }
  if (Is(locID, "tutorial_ram2")) {
    if (hud) {
      hud->ShowRam1();
      hud->ShowSwipeRightIcon();
    }
    _tutorialRamState = 4;
  }
  if (Is(locID, "tutorial_ram3")) {
    if (hud) hud->ShowRam3();
    TutorialPosition(5);
  }
  if (Is(locID, "tutorial_gold1") && hud) hud->ShowCollectGold1();
  if (Is(locID, "tutorial_gold2") && hud) hud->ShowCollectGold2();
  if (Is(locID, "tutorial_jump2") && hud) hud->ShowJumpSuccess();
  if (Is(locID, "tutorial_duck1") && hud) hud->ShowDuck();
  if (Is(locID, "tutorial_duck2") && hud) hud->ShowDuckSuccess();
  // The world changes arrive through the same message hook as the tutorial texts.
  if (Is(locID, "EnterSummer")) SetSummerScene(true);
  if (Is(locID, "ExitSummer")) SetSummerScene(false);
}

// Shows the hint for the present step, then moves one step on. After tutorial_ram1 the steps go 1,
// 2, 3; after tutorial_ram2 they go 4, 5 and back to 0.
void PlayerController::TutorialRamResponse() {
  engine::Ref<GameHUD> hud = p_HUD();
  switch (_tutorialRamState) {
    case 1:
      if (hud) {
        hud->ShowRam2();
        hud->ShowSwipeLeftIcon();
      }
      break;
    case 2:
      if (hud) hud->ShowRam4();
      break;
    case 4:
      if (hud) {
        hud->ShowRam2();
        hud->ShowSwipeRightIcon();
      }
      break;
    case 5:
      if (hud) hud->ShowRam4();
      // The increment below turns -1 into 0, which has no hint.
      _tutorialRamState = -1;
      break;
    default:
      break;
  }
  ++_tutorialRamState;
}

void PlayerController::EndTutorial() {
  if (engine::Ref<GameHUD> hud = p_HUD()) hud->SetRocketBoost(true);
}
