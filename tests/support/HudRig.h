/*
 * Builds the HUD's object tree in code and hands tests plain pointers to its parts, so that they
 * can drive the HUD and read what it shows. Build makes each part, stores it in the HUD's field
 * and mostly in the rig's too, and activates the controller last. Show then opens the HUD's panel
 * through that controller, and the query methods read texts, colours and active flags back from
 * the widgets. CountingHUD can take the HUD's place through Build's template argument, and
 * HudShowsMessage needs only a HUD, no rig.
 */
#pragma once
#include <algorithm>
#include <deque>
#include <string>
// A HUD built in code, as the game scene lays it out: a "UI Root" with its UI controller, the
// panel "GameHUD" holding the GameHUD and every widget it shows, and the run's other panels
// (pause, save-me, both refills, death, tutorial, splash, main menu), each authored inactive.
// The HUD wakes when its panel is first shown, as at a run start.
//
//   HudRig rig = HudRig::Build(engine);
//   rig.Show();                           // the run starts: the HUD wakes and enables
//   EXPECT_EQ(rig.coins->Text(), "0");

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UIHandler.h"
#include "engine/ui/UISprite.h"
#include "game/ui/FullScreenFade.h"
#include "game/ui/UIController.h"
#include "game/ui/hud/GameHUD.h"

// Owns nothing: the pointers lead to objects that the engine made and are good only as long as
// those live. Nothing built here keeps a pointer to the rig itself, so it can be returned and
// copied by value.
struct HudRig {
  // Pop-up and countdown texts last this long.
  static constexpr float kPopupSeconds = 0.5f;
  static constexpr float kCountdownSeconds = 0.5f;
  static constexpr float kFadeSeconds = 0.25f;

  static inline const engine::Color kNormal{0.2f, 0.9f, 0.3f, 1};
  static inline const engine::Color kLow{0.9f, 0.2f, 0.1f, 1};
  // Differs from both battery colours, so a segment that still has it has not been coloured since
  // MarkBattery.
  static inline const engine::Color kMark{0, 0, 1, 0.33f};

  engine::Engine* engine = nullptr;
  engine::SceneObject* root = nullptr;
  UIController* ui = nullptr;
  engine::SceneObject* hudPanel = nullptr;
  GameHUD* hud = nullptr;

  engine::Label* meters = nullptr;
  engine::Label* coins = nullptr;
  engine::Label* boostMeters = nullptr;
  engine::Label* batteryTimer = nullptr;
  engine::Label* extraBatteryLabel = nullptr;
  engine::Label* refillGold = nullptr;
  engine::Label* refillButtonText = nullptr;
  engine::Label* gold = nullptr;
  engine::Label* white = nullptr;
  engine::Label* countdown = nullptr;
  engine::TweenAlpha* goldAnim = nullptr;
  engine::TweenAlpha* whiteAnim = nullptr;
  engine::TweenAlpha* countdownAnim = nullptr;
  // Ten segments in the order they were made; BatteryShown counts each as ten points of the level.
  std::vector<engine::UISprite*> segments;
  engine::UISprite* glow = nullptr;
  std::vector<engine::UISprite*> cars;
  engine::SceneObject* rocket = nullptr;
  engine::SceneObject* superRocket = nullptr;
  engine::SceneObject* copter = nullptr;
  engine::SceneObject* rocketInner = nullptr;
  engine::SceneObject* superRocketInner = nullptr;
  std::vector<engine::SceneObject*> tokens;  // red, yellow, green car; green, red, blue character
  engine::SceneObject* tick = nullptr;
  engine::SceneObject* extraBattery = nullptr;
  engine::SceneObject* jumpBar = nullptr;
  engine::ProgressBar* jumpProgress = nullptr;
  engine::SceneObject* startRockets = nullptr;
  engine::SceneObject* videoRockets = nullptr;
  engine::SceneObject* tiltButtons = nullptr;
  engine::UISprite* whiteFade = nullptr;
  engine::UISprite* emergencyButton = nullptr;
  engine::BoxCollider* emergencyCollider = nullptr;
  engine::SceneObject* hidable = nullptr;
  engine::UISprite* pitstopButton = nullptr;
  engine::BoxCollider* pitstopCollider = nullptr;

  // Hud must be GameHUD or derive from it, as the new component is bound to a GameHUD reference.
  // The rig keeps it as a GameHUD pointer, so a test that wants the members of a derived class has
  // to cast.
  template <class Hud = GameHUD>
  static HudRig Build(engine::Engine& engine, bool withCurtain = false) {
    HudRig r;
    // The engine and the root come first because the private helpers create their objects through
    // them.
    r.engine = &engine;
    r.root = &engine.CreateObject("UI Root");
    engine::SceneObject& controller =
        engine.CreateObject("Controller", &r.root->GetTransform(), false);
    r.ui = &controller.AddComponent<UIController>();
    if (withCurtain) r.MakeCurtain();
    // The panel starts inactive, so the HUD added to it doesn't wake while its fields are still
    // being filled.
    r.hudPanel = &r.Panel("GameHUD");
    GameHUD& h = r.hudPanel->AddComponent<Hud>();
    // Must be set before the first call of Fade, which binds this pointer into the tween's end
    // handler.
    r.hud = &h;
    engine::SceneObject& hudObject = *r.hudPanel;

    h.m_Meters = r.meters = &r.LabelIn(hudObject, "Meters");
    h.m_Coins = r.coins = &r.LabelIn(hudObject, "Coins");
    h.m_RemainingFreeBoostM = r.boostMeters = &r.LabelIn(hudObject, "BoostMeters");
    h.m_ExtraBatteryLabel = r.extraBatteryLabel = &r.LabelIn(hudObject, "ExtraBatteryLabel");
    // The pulse sits on the coin label's own object and starts disabled, so it rests until
    // something enables it.
    auto& pulse = r.coins->Owner().AddComponent<engine::TweenScale>();
    pulse.SetEnabled(false);
    h.m_CoinScale = &pulse;
    h.m_PopupText = r.gold = &r.LabelIn(hudObject, "PopupText");
    // The end handler is given by method name, so the string has to change together with the
    // method. EndTexts calls the same two pop-up methods directly.
    h.m_PopTextAnim = r.goldAnim = &r.Fade(*r.gold, "OnTextFadeEnd", kPopupSeconds, false);
    h.m_WhitePopupText = r.white = &r.LabelIn(hudObject, "WhitePopupText");
    h.m_WhitePopTextAnim = r.whiteAnim =
        &r.Fade(*r.white, "OnWhiteTextFadeEnd", kPopupSeconds, false);
    h.m_ReadySteadyText = r.countdown = &r.LabelIn(hudObject, "ReadySteadyText");
    // The countdown is the one of the three fades that ignores the time scale, so it runs on while
    // the game's time stands still.
    h.m_ReadySteadyAnim = r.countdownAnim =
        &r.Fade(*r.countdown, "OnReadySteadyFadeEnd", kCountdownSeconds, true);

    engine::SceneObject& battery = r.Object("Battery", hudObject);
    // BatteryShown relies on there being ten: ten segments at full alpha add up to 10, times 10 is
    // a level of 100.
    for (int i = 0; i < 10; ++i) {
      auto& segment =
          r.Object("Segment" + std::to_string(i), battery).AddComponent<engine::UISprite>();
      r.segments.push_back(&segment);
      h.m_BatterySegments.emplace_back(&segment);
    }
    // Order matters to the HUD's colour list: the normal colour is at index 0, the low one at
    // index 1.
    h.m_BatteryCols = {kNormal, kLow};
    h.m_BatteryGlow = r.glow = &r.Object("Glow", battery).AddComponent<engine::UISprite>();

    engine::SceneObject& stack = r.Object("Powerups", hudObject);
    for (int i = 0; i < 5; ++i) {
      auto& car = r.Object("Car" + std::to_string(i + 1), stack).AddComponent<engine::UISprite>();
      // Each icon gets a place of its own, 40 units further left than the last: x is -100 for the
      // first and -260 for the fifth.
      car.GetTransform().SetLocalPosition({float(-100 - 40 * i), 60, 0});
      r.cars.push_back(&car);
      h.m_CarIcons.emplace_back(&car);
    }
    h.m_RocketIcon = r.rocket = &r.Object("Rocket", stack);
    r.rocket->GetTransform().SetLocalPosition({200, -20, 0});
    h.m_RocketIconIcon = r.rocketInner = &r.Object("Icon", *r.rocket);
    h.m_SuperRocketIcon = r.superRocket = &r.Object("SuperRocket", stack);
    h.m_SuperRocketIconIcon = r.superRocketInner = &r.Object("Icon", *r.superRocket);
    h.m_HeliIcon = r.copter = &r.Object("Copter", stack);

    engine::SceneObject& tokens = r.Object("Tokens", hudObject);
    // The order of these names fixes the indices used below; swapping two of them would wire the
    // wrong token to a field without any error.
    for (const char* name :
         {"RedCar", "YellowCar", "GreenCar", "GreenPelkling", "RedPelkling", "BluePelkling"})
      r.tokens.push_back(&r.Object(name, tokens, false));
    h.m_RedCarToken = r.tokens[0];
    h.m_YellowCarToken = r.tokens[1];
    h.m_GreenCarToken = r.tokens[2];
    h.m_GreenPelklingToken = r.tokens[3];
    h.m_RedPelklingToken = r.tokens[4];
    h.m_BluePelklingToken = r.tokens[5];
    h.m_RedTick = r.tick = &r.Object("Tick", tokens, false);

    h.m_ExtraBattery = r.extraBattery = &r.Object("ExtraBattery", hudObject, false);
    h.m_ProgBarGO = r.jumpBar = &r.Object("JumpWheels", hudObject, false);
    h.m_ProgBar = r.jumpProgress = &r.jumpBar->AddComponent<engine::ProgressBar>();
    h.m_StartRocketIcons = r.startRockets = &r.Object("StartBoost", hudObject, false);
    // Active itself but below an inactive parent, so it appears together with StartBoost unless it
    // is switched off on its own.
    h.m_VideoRocketIcons = r.videoRockets = &r.Object("Icons", *r.startRockets);
    h.TiltButtons = r.tiltButtons = &r.Object("TiltButtons", hudObject, false);
    h.m_WhiteFade = r.whiteFade =
        &r.Object("WhiteFade", hudObject, false).AddComponent<engine::UISprite>();

    r.Panel("PausePanel");
    r.Panel("LifeRestoredPanel");
    // The widgets of this panel and of PitStopPanel lie outside the HUD's panel, yet the HUD's
    // fields point to them, so they can be read while the HUD's own panel is closed.
    engine::SceneObject& outOfEnergy = r.Panel("OutOfEnergyPanel");
    h.m_RefillCurrentGoldLabel = r.refillGold = &r.LabelIn(outOfEnergy, "CurrentGold");
    h.m_BatteryTimerLabel = r.batteryTimer = &r.LabelIn(outOfEnergy, "Timer");
    // Sprite and collider share one object; Usable looks at the two together.
    engine::SceneObject& emergency = r.Object("Refill", outOfEnergy);
    h.m_EmergencyRefillButton = r.emergencyButton = &emergency.AddComponent<engine::UISprite>();
    h.m_EmergencyRefillBoxCollider = r.emergencyCollider =
        &emergency.AddComponent<engine::BoxCollider>();
    h.m_RefillButtonText = r.refillButtonText = &r.LabelIn(emergency, "Text");
    r.hidable = &r.Object("Price", outOfEnergy);
    h.m_HidableElements.emplace_back(r.hidable);
    engine::SceneObject& pitStop = r.Panel("PitStopPanel");
    engine::SceneObject& refill = r.Object("Refill", pitStop);
    h.m_PitstopRefillButton = r.pitstopButton = &refill.AddComponent<engine::UISprite>();
    h.m_PitstopRefillBoxCollider = r.pitstopCollider = &refill.AddComponent<engine::BoxCollider>();
    r.Panel("DeathAnimPanel");
    r.Panel("TutorialPanel");
    r.Panel("MainMenu");

    // Comes last, so that the controller wakes with the panels already below the root.
    controller.SetActive(true);
    return r;
  }

  // The run starts: the HUD's panel is shown.
  void Show() { ui->DisplayPanel("GameHUD", true); }
  bool Open(const char* panel) const { return ui->PanelIsOpen(panel); }

  // The gold texts in the order they show: the one showing, then the queue.
  std::vector<std::string> GoldTexts() const {
    // An enabled tween is the sign that a text is showing, as Fade leaves the tweens disabled.
    // With A showing and B and C queued the result is A, B, C; with nothing showing it is the
    // queue alone.
    std::vector<std::string> texts;
    if (goldAnim->Enabled()) texts.push_back(gold->Text());
    for (const std::string& t : hud->PopupTextStack()) texts.push_back(t);
    return texts;
  }
  // The white texts in the order they show.
  std::vector<std::string> WhiteTexts() const {
    std::vector<std::string> texts;
    if (whiteAnim->Enabled()) texts.push_back(white->Text());
    for (const std::string& t : hud->PopupWhiteTextStack()) texts.push_back(t);
    return texts;
  }
  // Ends the texts showing, as their tweens' ends do; with empty queues nothing follows.
  void EndTexts() {
    // The handlers are called directly, so no time has to pass; a colour whose tween is disabled
    // is left alone.
    if (goldAnim->Enabled()) hud->OnTextFadeEnd();
    if (whiteAnim->Enabled()) hud->OnWhiteTextFadeEnd();
  }
  // The battery level the segments show (0 to 100), or -1 while any segment still holds
  // the mark MarkBattery left.
  void MarkBattery() {
    // Call this before the action under test: a level other than -1 afterwards proves that each
    // segment has been coloured anew.
    for (engine::UISprite* segment : segments) segment->SetColor(kMark);
  }
  // Adds up the alphas, so a segment may be partly lit: seven full ones and one at half give 7.5,
  // a level of 75. A single segment with the mark is enough for -1.
  int BatteryShown() const {
    float sum = 0;
    for (engine::UISprite* segment : segments) {
      if (segment->GetColor() == kMark) return -1;
      sum += segment->Alpha();
    }
    // Rounded, not cut off, because a sum of float alphas can fall just short of the whole number.
    return int(std::lround(sum * 10));
  }
  // Which car icon shows (1 to 5), 0 for none.
  int CarShown() const {
    // The lowest active icon wins if several are on. Only the icon's own flag is read, so a hidden
    // parent makes no difference.
    for (size_t i = 0; i < cars.size(); ++i)
      if (cars[i]->Owner().ActiveSelf()) return int(i) + 1;
    return 0;
  }
  // Both halves are needed: a dimmed button counts as unusable even if it takes touches, and so
  // does a bright one whose collider is off.
  bool Usable(engine::UISprite* button, engine::BoxCollider* collider) const {
    return button->Alpha() == 1 && collider->Enabled();
  }

 private:
  engine::SceneObject& Object(std::string name, engine::SceneObject& parent, bool active = true) {
    return engine->CreateObject(std::move(name), &parent.GetTransform(), active);
  }
  // Goes straight below the root and always starts inactive; activating it is left to the
  // controller.
  engine::SceneObject& Panel(std::string name) {
    engine::SceneObject& o = engine->CreateObject(std::move(name), &root->GetTransform(), false);
    o.AddComponent<engine::Panel>();
    return o;
  }
  engine::Label& LabelIn(engine::SceneObject& parent, std::string name) {
    return Object(std::move(name), parent).AddComponent<engine::Label>();
  }
  // Puts a fade from opaque to clear on the label's own object. It starts disabled, so the text
  // stays until the tween is enabled, and its end calls the named method on the HUD.
  engine::TweenAlpha& Fade(engine::Label& label, const char* end, float seconds,
                           bool ignoreTimeScale) {
    auto& tween = label.Owner().AddComponent<engine::TweenAlpha>();
    tween.SetFrom(1);
    tween.SetTo(0);
    tween.SetDuration(seconds);
    tween.SetIgnoreTimeScale(ignoreTimeScale);
    tween.SetEnabled(false);
    tween.AddOnFinished(engine::UIHandler(hud, end));
    return tween;
  }
  // Needs only the engine and the root. Unlike the other panels this one starts active, with its
  // overlay inactive until the parts are wired.
  void MakeCurtain() {
    engine::SceneObject& panel = engine->CreateObject("FadePanel", &root->GetTransform(), true);
    panel.AddComponent<engine::Panel>();
    engine::SceneObject& overlay = engine->CreateObject("Overlay", &panel.GetTransform(), false);
    auto& sprite = overlay.AddComponent<engine::UISprite>();
    auto& tween = overlay.AddComponent<engine::TweenAlpha>();
    tween.SetFrom(0);
    tween.SetTo(1);
    tween.SetDuration(kFadeSeconds);
    // Disabled, so that activating the overlay at the end doesn't start a fade by itself.
    tween.SetEnabled(false);
    auto& fade = panel.AddComponent<FullScreenFade>();
    fade.m_AlphaTweener = &tween;
    fade.m_TargetSprite = &sprite;
    tween.AddOnFinished(engine::UIHandler(&fade, "FadeComplete"));
    overlay.SetActive(true);
  }
};

// The real HUD, counting its white flashes and its death steps.
class CountingHUD : public GameHUD {
 public:
  // The count goes up before the real method runs, which still does its work. As the method is
  // virtual, calls through a GameHUD pointer such as the rig's are counted too.
  void FlashWhite() override {
    ++m_WhiteFlashes;
    GameHUD::FlashWhite();
  }
  void DeathCrossPressed(bool playSound) override {
    ++m_DeathCrossPresses;
    GameHUD::DeathCrossPressed(playSound);
  }
  int m_WhiteFlashes = 0;
  int m_DeathCrossPresses = 0;
};

// Whether the HUD shows the message, or holds it to show next.
inline bool HudShowsMessage(const GameHUD& hud, const std::string& text) {
  // Matches whole texts only; a message that merely contains the text is not found.
  auto held = [&](const std::deque<std::string>& q) {
    return std::find(q.begin(), q.end(), text) != q.end();
  };
  // Labels that are not set are skipped. The label's text alone decides here, without a look at
  // the tweens as in GoldTexts.
  return (hud.m_PopupText && hud.m_PopupText->Text() == text) ||
         (hud.m_WhitePopupText && hud.m_WhitePopupText->Text() == text) ||
         held(hud.PopupTextStack()) || held(hud.PopupWhiteTextStack());
}
