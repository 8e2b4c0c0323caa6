#include "game/ui/rewards/Wheel.h"

#include <cmath>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/gameplay/camera/FamilyCam.h"
#include "game/online/platform/DAchievementManager.h"
#include "game/profile/User.h"
#include "game/profile/store/StoreItems.h"
#include "game/ui/UIController.h"
#include "game/ui/shop/ShopCommon.h"

ENGINE_REGISTER(Wheel);
ENGINE_REGISTER(WheelOfFortunePanel);
ENGINE_HANDLER(WheelOfFortunePanel, TweenComplete);

namespace {

using namespace DuskNetClient::PelkCartRally::StoreItems;

void PlayCue(AudioCueName lCue) {
  if (engine::Ref<AudioManager> lAudio = AudioManager::Instance())
    lAudio->PlayCue(lCue, false);
  else
    engine::Log::Error("Wheel: no AudioManager to play " + std::string(engine::EnumName(lCue)));
}

template <class U>
void GrantOne(User& lUser) {
  U lUtility;
  lUtility.Value = 1;
  lUser.UtilityPurchased(&lUtility);
}

std::string GoldText(int lAmount) {
  std::string lText = shop::Text("pickup_gold");
  const std::string lValue = std::to_string(lAmount);
  for (size_t at = lText.find("%s"); at != std::string::npos;
       at = lText.find("%s", at + lValue.size()))
    lText.replace(at, 2, lValue);
  return lText;
}

}  // namespace

std::string_view WheelItemName(Wheel::WheelItems lItem) {
  switch (lItem) {
    case Wheel::WheelItems::SmCoin:
      return "SmCoin";
    case Wheel::WheelItems::Rocket:
      return "Rocket";
    case Wheel::WheelItems::SuRocket:
      return "SuRocket";
    case Wheel::WheelItems::Battery:
      return "Battery";
    case Wheel::WheelItems::Skull:
      return "Skull";
    case Wheel::WheelItems::Helmet:
      return "Helmet";
    case Wheel::WheelItems::Token:
      return "Token";
    case Wheel::WheelItems::LgCoin:
      return "LgCoin";
  }
  return "?";
}

// ---------------------------------------------------------------------------
// Wheel

float Wheel::FoldAngle(float a) {
  a = std::fmod(a, 360.0f);
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return a;
}

Wheel::WheelItems Wheel::SegmentPrize(float lDegrees) {
  const float a = FoldAngle(lDegrees);
  if (a >= -15 && a < 15) return WheelItems::SmCoin;
  if (a >= 15 && a < 45) return WheelItems::Rocket;
  if (a >= 45 && a < 75) return WheelItems::Battery;
  if (a >= 75 && a < 105) return WheelItems::SuRocket;
  if (a >= 105 && a < 135) return WheelItems::Skull;
  if (a >= 135 && a < 165) return WheelItems::SmCoin;
  if ((a >= 165 && a <= 180) || (a >= -180 && a < -165)) return WheelItems::Rocket;
  if (a >= -165 && a < -135) return WheelItems::Helmet;
  if (a >= -135 && a < -105) return WheelItems::SmCoin;
  if (a >= -105 && a < -75) return WheelItems::LgCoin;
  if (a >= -75 && a < -45) return WheelItems::Skull;
  if (a >= -45 && a < -15) return WheelItems::Token;
  return WheelItems::Battery;
}

bool Wheel::PegUnderPointer(float lDegrees) {
  const float b = std::fmod(FoldAngle(lDegrees) + 15.0f, 30.0f);
  const float lFloor = std::floor(b);
  return lFloor >= -1 && lFloor <= 1;
}

void Wheel::Fields(engine::FieldVisitor& v) {
  v.Field("m_WheelPanel", m_WheelPanel);
}

void Wheel::Start() {
  _thisTrans = &GetTransform();
  _spinVec = engine::Vector3();
  Restart();
}

void Wheel::Restart() {
  _spinRate = START_SPIN;
  _decaySpin = false;
  _stopped = false;
  _bounceBackCounter = 0;
}

float Wheel::CurrentAngle() const {
  return FoldAngle(GetTransform().LocalEulerAngles().z);
}

void Wheel::Update() {
  const float dt = engine::Time::DeltaTime();
  const bool lPeg = PegUnderPointer(CurrentAngle());
  if (lPeg && _spinRate < TICK_THRESHOLD && _decaySpin) PlayCue(AudioCueName::spingame_tick);
  if (_spinRate < PEG_BOUNCE_VALUE) {
    if (_bounceBackCounter <= 0 && lPeg) {
      _spinRate = -_spinRate;
      _bounceBackCounter = BOUNCE_PAUSE_FRAMES;
    }
    _bounceBackCounter -= 1;
  }
  if (_spinRate > SPIN_STOPPED_VAL || _spinRate < -SPIN_STOPPED_VAL) {
    engine::Transform& lTransform = _thisTrans ? *_thisTrans : GetTransform();
    _spinVec.z = lTransform.LocalRotation().z - _spinRate;
    lTransform.Rotate(_spinVec * dt, engine::Space::Self);
    if (_decaySpin)
      _spinRate -= (_spinRate - SPIN_DECAY_RATE * _spinRate) * dt;
    else if (_spinRate < MAX_SPIN)
      _spinRate += (SPIN_INCR_RATE * _spinRate - _spinRate) * dt;
  } else if (!_stopped) {
    _stopped = true;
    if (m_WheelPanel)
      m_WheelPanel->ShowItemReceived(SegmentPrize(CurrentAngle()));
    else
      engine::Log::Error("Wheel: there is no panel to report the prize to", this);
  }
}

// ---------------------------------------------------------------------------
// WheelOfFortunePanel

void WheelOfFortunePanel::Fields(engine::FieldVisitor& v) {
  v.Field("m_Button", m_Button);
  v.Field("m_ButtonListener", m_ButtonListener);
  v.Field("m_Wheel", m_Wheel);
  v.Field("m_WotUGotLabel", m_WotUGotLabel);
  v.Field("m_WotUGotTween", m_WotUGotTween);
  v.Field("m_SpinsLabel", m_SpinsLabel);
  v.Field("m_Character", m_Character);
}

void WheelOfFortunePanel::Start() {
  if (!m_ButtonListener) {
    engine::Log::Error("WheelOfFortunePanel: the stop button has no listener", this);
    return;
  }
  engine::Ref<WheelOfFortunePanel> lSelf(this);
  m_ButtonListener->onPress.Subscribe(
      [lSelf](engine::EventListener& lListener, bool lPressed) {
        if (lSelf) lSelf->PressedStopButton(&lListener.Owner(), lPressed);
      },
      lSelf);
}

void WheelOfFortunePanel::OnEnable() {
  engine::Ref<User> lUser = User::Instance();
  SetNumSpins(lUser ? lUser->NumWheelOfFortuneTokens() : 0);
  if (engine::Ref<FamilyCam> lCam = FamilyCam::Instance()) lCam->Init();
}

void WheelOfFortunePanel::OnDisable() {
  if (m_Character) m_Character->SetActive(false);
  if (engine::Ref<FamilyCam> lCam = FamilyCam::Instance()) lCam->Hide();
}

void WheelOfFortunePanel::SetButtonState(bool lActive) {
  if (engine::Ref<FamilyCam> lCam = FamilyCam::Instance()) lCam->SetButtonState(lActive);
}

void WheelOfFortunePanel::SetNumSpins(int lNum) {
  _numSpins = lNum;
  if (m_SpinsLabel) m_SpinsLabel->SetText(std::to_string(lNum));
}

void WheelOfFortunePanel::PressedStopButton(engine::SceneObject* /*go*/, bool pressed) {
  if (!pressed || !m_Wheel || m_Wheel->_decaySpin) return;
  if (m_Button) m_Button->SetActive(false);
  m_Wheel->_decaySpin = true;
  SetNumSpins(_numSpins - 1);
  if (engine::Ref<User> lUser = User::Instance()) lUser->UseWheelOfFortuneToken();
  SetButtonState(false);
}

void WheelOfFortunePanel::ShowItemReceived(WheelItems lItem) {
  engine::Log::Info(
      "WheelOfFortunePanel: the wheel stopped on " + std::string(WheelItemName(lItem)), this);
  engine::Ref<User> lUser = User::Instance();
  std::string lText;
  if (lItem == WheelItems::Skull) {
    lText = shop::Text("pickup_dud");
    PlayCue(AudioCueName::spingame_dud);
  } else {
    if (lUser) lUser->WonWheelOfFortunePrize();
    switch (lItem) {
      case WheelItems::SmCoin:
        if (lUser) lUser->AddGold(200);
        lText = GoldText(200);
        break;
      case WheelItems::Rocket:
        if (lUser) GrantOne<StartRocket>(*lUser);
        lText = shop::Text("pickup_start_rocket");
        break;
      case WheelItems::SuRocket:
        if (lUser) GrantOne<SuperStartRocket>(*lUser);
        lText = shop::Text("pickup_start_super_rocket");
        break;
      case WheelItems::Battery:
        if (lUser) GrantOne<Battery>(*lUser);
        lText = shop::Text("pickup_battery");
        break;
      case WheelItems::Helmet:
        if (lUser) GrantOne<Helmet>(*lUser);
        lText = shop::Text("pickup_helmet");
        break;
      case WheelItems::Token:
        if (lUser) {
          lUser->CollectWheelOfFortuneToken();
          SetNumSpins(lUser->NumWheelOfFortuneTokens());
        }
        lText = shop::Text("pickup_minigame_token");
        break;
      case WheelItems::LgCoin:
        if (lUser) {
          lUser->AddGold(750);
          lUser->SetJackpotVictory();
        }
        if (engine::Ref<DAchievementManager> lAchievements = DAchievementManager::Instance())
          lAchievements->CheckForNewCompletion("jackpot");
        lText = GoldText(750);
        break;
      case WheelItems::Skull:
        break;
    }
    PlayCue(AudioCueName::spingame_fanfare);
  }
  if (m_WotUGotLabel) m_WotUGotLabel->SetText(lText);
  if (m_WotUGotTween) {
    m_WotUGotTween->ResetToBeginning();
    m_WotUGotTween->PlayForward();
  } else {
    engine::Log::Error("WheelOfFortunePanel: the result label has no fade", this);
  }
}

void WheelOfFortunePanel::TweenComplete() {
  if (m_WotUGotTween) {
    m_WotUGotTween->SetEnabled(false);
    m_WotUGotTween->ResetToBeginning();
  }
  if (_numSpins > 0) {
    if (m_Wheel) m_Wheel->Restart();
    StopRoutine("_ShowButtonAfterDelay");
    StartRoutine("_ShowButtonAfterDelay", _ShowButtonAfterDelay());
    return;
  }
  if (m_Button) m_Button->SetActive(true);
  SetButtonState(true);
  if (m_Wheel) m_Wheel->Restart();
  if (engine::Ref<UIController> lUI = UIController::Instance()) {
    lUI->DisplayPanel("WheelOfFortune", false);
    lUI->DisplayPanel("GameOverPanel", true);
  } else {
    engine::Log::Error("WheelOfFortunePanel: there is no UI root to show the results with", this);
  }
}

engine::Routine WheelOfFortunePanel::_ShowButtonAfterDelay() {
  co_await engine::Seconds(BUTTON_DELAY_SECONDS);
  if (m_Button) m_Button->SetActive(true);
  SetButtonState(true);
}
