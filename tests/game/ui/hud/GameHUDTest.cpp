// The HUD's display side and its refill waits, on the small player scene with the HUD rig.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "tests/game/gameplay/player/PlayerScene.h"

namespace player_test {
namespace {

using engine::Color;

// Calls the HUD's methods directly and reads the outcome back from the rig's labels, sprites,
// colliders and panels, and from the log. SetUp boots the small scene, resets the player and ends
// the texts on show before a test body begins. Time then moves in fixed 1/60 s steps, so waits and
// fades are given as frame counts. Tests that must tell game time from real time set the time
// scale to 0, step, and put it back to 1 before they end. The refill tests share one arithmetic: a
// full battery is 150, a missing unit takes two seconds to wait for, and a refill costs 200 coins.
class GameHUDTest : public PlayerScene {
 protected:
  void SetUp() override {
    Boot();
    player->ResetPlayer();
    rig.EndTexts();
  }

  // Steps whole frames of 1/60 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Step(1.0f / 60);
  }
  // Runs the showing text's tween just past its end.
  void EndShowing() { Frames(int(HudRig::kPopupSeconds * 60) + 1); }
  bool Visible(engine::SceneObject* o) const { return o->ActiveInHierarchy(); }
};

// A segment stands for ten units of level. Level 37 gives full 3 and partial 0.7: segments 0 to 2
// show the plain colour, segment 3 the same colour at alpha 0.7, and segments 4 to 9 are clear.
// The pair 13 and 14 pins the edge of the low state, levels above 100 look like 100, and -3 looks
// like 0.
TEST_F(GameHUDTest, BatterySegmentsGlowAndColourFollowTheLevel) {
  const Color clear(0, 0, 0, 0);
  const struct {
    int level;
    int full;       // segments 0..full-1 at the colour's own alpha
    float partial;  // alpha of segment `full` when below ten
    bool low;
  } cases[] = {
      {0, 0, 0, true},      {13, 1, 0.3f, true},  {14, 1, 0.4f, false},
      {37, 3, 0.7f, false}, {99, 9, 0.9f, false}, {100, 10, 0, false},
      {150, 10, 0, false},  {1300, 10, 0, false}, {-3, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    hud->SetBatteryLevel(c.level);
    const Color colour = c.low ? HudRig::kLow : HudRig::kNormal;
    for (int i = 0; i < 10; ++i) {
      const Color shown = rig.segments[size_t(i)]->GetColor();
      // The segment at index `full` keeps the colour's red, green and blue even at alpha 0, so
      // levels 0 and -3 expect a transparent low colour there and not `clear`. With full at 10
      // this middle case is not reached.
      if (i < c.full)
        EXPECT_EQ(shown, colour) << i;
      else if (i == c.full)
        EXPECT_EQ(shown, Color(colour.r, colour.g, colour.b, c.partial)) << i;
      else
        EXPECT_EQ(shown, clear) << i;
    }
    EXPECT_EQ(rig.glow->Enabled(), c.low);
    // The glow's colour is set in both states: red when low, and back to white when it is switched
    // off.
    EXPECT_EQ(rig.glow->GetColor(), c.low ? Color(1, 0, 0, 1) : Color(1, 1, 1, 1));
  }

  // An eleventh segment is never touched, whatever the level.
  engine::UISprite& extra = rig.engine->CreateObject("Extra").AddComponent<engine::UISprite>();
  extra.SetColor(HudRig::kMark);
  // Appended as index 10, which is where the partly lit segment would fall once the level reaches
  // 100 and ten segments are full. The mark colour shows whether the HUD wrote to it.
  hud->m_BatterySegments.emplace_back(&extra);
  for (int level : {100, 150, 1300}) hud->SetBatteryLevel(level);
  EXPECT_EQ(extra.GetColor(), HudRig::kMark);
}

TEST_F(GameHUDTest, LowBatteryBeepsTwiceASecondOfGameTime) {
  int beeps = 0;
  auto frame = [&] {
    // Silences the cues before each update, so a cue found playing afterwards was started in this
    // frame and one long beep is not counted twice.
    audio->CutAllCues();
    engine->Step(1.0f / 60);
    // 13 is the highest level the table above treats as low, so each frame asks for the warning
    // and the HUD itself must space the beeps.
    hud->SetBatteryLevel(13);
    if (Cue(AudioCueName::energy_low)._isPlaying) ++beeps;
  };
  for (int i = 0; i < 120; ++i) frame();
  // 120 frames are two seconds, which at two beeps a second makes four. Three are allowed because
  // the first beep's place within the interval is not fixed.
  EXPECT_GE(beeps, 3);
  EXPECT_LE(beeps, 4);
  // With the scale at 0 the frames still run but game time stands still, so the interval to the
  // next beep cannot pass.
  engine::Time::SetTimeScale(0);
  beeps = 0;
  for (int i = 0; i < 120; ++i) frame();
  EXPECT_EQ(beeps, 0);
  engine::Time::SetTimeScale(1);
}

// Gold and white have a label each but take turns: the white text waits until both gold ones have
// ended, even though its own label is free. An interrupt does not wait for that turn.
TEST_F(GameHUDTest, PopupsQueueByFontAndInterruptsShowAtOnce) {
  hud->ShowMessage("gold one", true);
  hud->ShowMessage("gold two", true);
  hud->ShowMessage("white", false);
  EXPECT_EQ(rig.gold->Text(), "gold one");
  EXPECT_FALSE(rig.whiteAnim->Enabled());
  // The next text is started by the end of the showing text's tween, so the test has to step past
  // that end before the label changes.
  EndShowing();
  EXPECT_EQ(rig.gold->Text(), "gold two");
  EXPECT_TRUE(rig.goldAnim->Enabled());
  EndShowing();
  EXPECT_EQ(rig.gold->Text(), "");
  EXPECT_EQ(rig.white->Text(), "white");
  EXPECT_TRUE(rig.whiteAnim->Enabled());
  EndShowing();
  EXPECT_TRUE(rig.GoldTexts().empty());
  EXPECT_TRUE(rig.WhiteTexts().empty());

  // A white interrupt over a gold text: both show; the white queue is dropped.
  hud->ShowMessage("gold", true);
  hud->ShowMessage("queued white", false);
  // The interrupt takes the white label at once and drops "queued white", while the gold text
  // under way keeps its label and its tween.
  hud->ShowMessageInterrupt("now", false);
  EXPECT_TRUE(rig.goldAnim->Enabled());
  EXPECT_TRUE(rig.whiteAnim->Enabled());
  EXPECT_EQ(rig.gold->Text(), "gold");
  EXPECT_EQ(rig.white->Text(), "now");
  EXPECT_TRUE(hud->PopupWhiteTextStack().empty());
}

TEST_F(GameHUDTest, TheThirdTokenCompletesTheDayOnce) {
  // The index counts from 0 and the prize texts from 1, so index 0 looks up
  // "daily_challenge_prize1".
  const int day = user->CurrentDailyIndex() + 1;
  hud->ShowToken(1, true);
  hud->ShowToken(2, true);
  // Two tokens are not enough: no tick and no text until the third is shown.
  EXPECT_FALSE(rig.tick->ActiveSelf());
  EXPECT_TRUE(rig.GoldTexts().empty());
  hud->ShowToken(3, true);
  EXPECT_TRUE(rig.tick->ActiveSelf());
  const std::string prize = LocalisationManager::Instance()->GetLocalisation(
      "daily_challenge_prize" + std::to_string(day));
  EXPECT_EQ(rig.GoldTexts(),
            (std::vector<std::string>{"Congratulations!", "You collected all three tokens today.",
                                      prize + " coins for you!", "Try again tomorrow!"}));
  // Showing the third token again, by number or through SetRedCarToken, must not repeat the
  // congratulations: the count stays at the four texts queued above.
  hud->ShowToken(3, true);
  hud->SetRedCarToken(true);
  EXPECT_EQ(rig.GoldTexts().size(), 4u);
  // Numbers outside 1 to 3 show nothing.
  hud->ShowToken(0, true);
  hud->ShowToken(4, false);
  EXPECT_FALSE(rig.tokens[3]->ActiveSelf());

  // A run starting with all three held shows the tick and says nothing.
  for (TokenType t : {TokenType::Kib, TokenType::Kub, TokenType::Kab}) user->CollectDailyToken(t);
  // Closes the HUD and clears the icons by hand, so that what is active after Show() was set by
  // the HUD as it opened and is not left over from the first half of the test.
  rig.ui->DisplayPanel("GameHUD", false);
  for (engine::SceneObject* token : rig.tokens) token->SetActive(false);
  rig.tick->SetActive(false);
  rig.Show();
  EXPECT_TRUE(rig.tick->ActiveSelf());
  EXPECT_TRUE(rig.tokens[0]->ActiveSelf() && rig.tokens[1]->ActiveSelf() &&
              rig.tokens[2]->ActiveSelf());
  // Tokens already held are put back on display without queuing a text, unlike a third token shown
  // during the run.
  EXPECT_TRUE(hud->PopupTextStack().empty());
}

// Car numbers count from 1, so car 3 is `cars[2]`. It takes the rocket icon's x in the stack. Its
// height depends on company: the first car's y while another power-up icon is shown, the rocket's
// own y when the car stands alone.
TEST_F(GameHUDTest, PowerupStackPlacesTheCarAndPicksOneRocketIcon) {
  hud->SetPowerupStack(3, false, false, true);
  EXPECT_EQ(rig.CarShown(), 3);
  const engine::Vector3 at = rig.cars[2]->GetTransform().LocalPosition();
  EXPECT_EQ(at.x, rig.rocket->GetTransform().LocalPosition().x);
  EXPECT_EQ(at.y, rig.cars[0]->GetTransform().LocalPosition().y);
  EXPECT_TRUE(rig.copter->ActiveSelf());
  hud->SetPowerupStack(3, false, false, false);
  EXPECT_EQ(rig.cars[2]->GetTransform().LocalPosition().y,
            rig.rocket->GetTransform().LocalPosition().y);
  // With the three flags set, the super rocket hides both the rocket and the copter. Car number 6
  // shows no car.
  hud->SetPowerupStack(6, true, true, true);
  EXPECT_EQ(rig.CarShown(), 0);
  EXPECT_TRUE(rig.superRocket->ActiveSelf());
  EXPECT_FALSE(rig.rocket->ActiveSelf() || rig.copter->ActiveSelf());
  // A scene with fewer car icons than car numbers.
  hud->m_CarIcons.resize(2);
  // Number 5 now points past the two icons left in the list; the HUD must show no car and must not
  // index beyond the end.
  hud->SetPowerupStack(5, false, false, false);
  EXPECT_EQ(rig.CarShown(), 0);
}

TEST_F(GameHUDTest, JumpWheelsBarCountsDownInGameTime) {
  hud->ShowJumpWheelsTimer(1);
  EXPECT_TRUE(rig.jumpBar->ActiveSelf());
  // 30 frames are half of the one-second timer, hence 0.5. The tolerance of 0.02 is a little more
  // than one frame, 1/60 or about 0.017.
  Frames(30);
  EXPECT_NEAR(rig.jumpProgress->Value(), 0.5f, 0.02f);
  engine::Time::SetTimeScale(0);
  // Half a second of real time at scale 0 must leave the bar where it was.
  Frames(30);
  EXPECT_NEAR(rig.jumpProgress->Value(), 0.5f, 0.02f);
  engine::Time::SetTimeScale(1);
  // Thirty frames finish the remaining half second; two more allow for rounding and for the frame
  // that hides the bar.
  Frames(32);
  EXPECT_FALSE(rig.jumpBar->ActiveSelf());
}

TEST_F(GameHUDTest, WhiteFlashFadesInRealTime) {
  // Game time is stopped before the flash starts, so the fade seen below can only come from real
  // time.
  engine::Time::SetTimeScale(0);
  hud->FlashWhite();
  EXPECT_TRUE(rig.whiteFade->Owner().ActiveSelf());
  EXPECT_EQ(rig.whiteFade->Alpha(), 1);
  Frames(10);
  EXPECT_LT(rig.whiteFade->Alpha(), 1);
  // Thirty frames in all, half a second, by which the fade has ended and switched its object off.
  Frames(20);
  EXPECT_FALSE(rig.whiteFade->Owner().ActiveSelf());
  engine::Time::SetTimeScale(1);
}

// At energy 90 there are 60 units missing, a wait of 120 seconds. The refill costs 200: the run's
// 150 coins go first and the bank gives the other 50, so 500 becomes 450.
TEST_F(GameHUDTest, PitStopWaitCountsDownAndARefillPaysRunCoinsFirst) {
  player->_currentEnergy = 90;
  player->gold(150);
  user->AddGold(500 - user->CurrentGold());
  // The argument is the run's coins and the bank together, 150 + 500.
  hud->ShowPitStopPop(650);
  EXPECT_TRUE(rig.Open("PitStopPanel"));
  EXPECT_TRUE(rig.Usable(rig.pitstopButton, rig.pitstopCollider));
  EXPECT_TRUE(rig.glow->Enabled());
  // One frame takes the wait just below 120 seconds, and the label drops the fraction: 01:59.
  Frames(1);
  EXPECT_EQ(rig.batteryTimer->Text(), "01:59");

  hud->PitStopRefill();
  EXPECT_EQ(player->gold(), 0);
  EXPECT_EQ(user->CurrentGold(), 450);
  EXPECT_EQ(player->CurrentEnergy(), 150);
  EXPECT_FALSE(rig.Open("PitStopPanel"));
  EXPECT_FALSE(rig.glow->Enabled());
  Frames(1);
  EXPECT_EQ(rig.batteryTimer->Text(), "");
}

TEST_F(GameHUDTest, ARefillThatTheCoinsCannotCoverTakesNothing) {
  player->_currentEnergy = 20;
  player->gold(150);
  user->AddGold(100 - user->CurrentGold());
  // On opening, 150 + 100 coins cover the 200. The shortage arises afterwards, so the refill has
  // to count the coins again when it is pressed.
  hud->ShowPitStopPop(250);
  // The bank spent meanwhile: 150 + 40 no longer pays.
  ASSERT_TRUE(user->TrySpendGold(60));
  hud->PitStopRefill();
  // A refused refill leaves run coins, bank and energy as they were. The panel stays open for the
  // wait, with its button now switched off.
  EXPECT_EQ(player->gold(), 150);
  EXPECT_EQ(user->CurrentGold(), 40);
  EXPECT_EQ(player->CurrentEnergy(), 20);
  EXPECT_TRUE(rig.Open("PitStopPanel"));
  EXPECT_FALSE(rig.Usable(rig.pitstopButton, rig.pitstopCollider));
  EXPECT_EQ(CountLines(engine::LogType::Warning, "the refill costs 200 coins"), 1);
}

TEST_F(GameHUDTest, OutOfEnergyWithTooFewCoinsWaitsAndThenGoesOnFree) {
  player->_currentEnergy = 149;  // a two-second wait
  player->gold(100);
  user->AddGold(99 - user->CurrentGold());
  // 100 + 99 coins fall one short of the price, so the button opens dimmed to half alpha and
  // without its touch area.
  hud->ShowOutOfEnergyPanel(199);
  EXPECT_EQ(rig.refillGold->Text(), "199");
  EXPECT_EQ(rig.refillButtonText->Text(), "Refill");
  EXPECT_EQ(rig.emergencyButton->Alpha(), 0.5f);
  EXPECT_FALSE(rig.emergencyCollider->Enabled());
  EXPECT_TRUE(rig.hidable->ActiveSelf());
  // 125 frames are about 2.08 seconds, just past the two-second wait.
  Frames(125);
  EXPECT_EQ(rig.batteryTimer->Text(), "");
  EXPECT_EQ(rig.refillButtonText->Text(), "Go!");
  EXPECT_FALSE(rig.hidable->ActiveSelf());
  EXPECT_TRUE(rig.Usable(rig.emergencyButton, rig.emergencyCollider));
  EXPECT_EQ(rig.emergencyButton->GetColor(), Color(1, 1, 1, 1));

  // Read after the wait has ended, so that the comparison below measures the button press alone.
  const float energy = player->CurrentEnergy();
  // The same handler as for a paid refill; once the wait is over it closes the panel and takes no
  // coins.
  hud->OutOfEnergyRefill();
  EXPECT_FALSE(rig.Open("OutOfEnergyPanel"));
  EXPECT_EQ(player->gold(), 100);
  EXPECT_EQ(user->CurrentGold(), 99);
  EXPECT_EQ(player->CurrentEnergy(), energy);
}

TEST_F(GameHUDTest, TimeInTheBackgroundShortensTheWait) {
  // A fixed wall clock, in milliseconds. Time away is measured on this clock, not in engine
  // frames, so Advance between the two Pause calls stands for the time in the background.
  engine->GetClock().SetWallClock(1'800'000'000'000);
  auto& app = engine->Service<engine::Application>();
  player->_currentEnergy = 90;
  hud->ShowOutOfEnergyPanel(0);
  app.Pause(true);
  engine->GetClock().Advance(60'000);
  app.Pause(false);
  // 60 seconds at two seconds a unit are worth 30 units: 90 + 30 = 120. The 30 still missing leave
  // 60 seconds, shown as 00:59 after a frame.
  EXPECT_NEAR(player->CurrentEnergy(), 120, 1e-3f);
  Frames(1);
  EXPECT_EQ(rig.batteryTimer->Text(), "00:59");
  EXPECT_GE(CountLines(engine::LogType::Info, "paused status: True"), 1);

  // A clock set back credits nothing.
  app.Pause(true);
  // Ten minutes backwards; the negative span must neither lower the energy nor lengthen the wait.
  engine->GetClock().Advance(-600'000);
  app.Pause(false);
  EXPECT_NEAR(player->CurrentEnergy(), 120, 1e-3f);
  Frames(1);
  EXPECT_EQ(rig.batteryTimer->Text(), "00:59");

  // Away longer than the wait: it ends on the next frame.
  app.Pause(true);
  engine->GetClock().Advance(120'000);
  app.Pause(false);
  Frames(1);
  EXPECT_EQ(rig.refillButtonText->Text(), "Go!");

  // With no stop panel open nothing is credited.
  rig.ui->DisplayPanel("OutOfEnergyPanel", false);
  // The reference is taken after the panel is closed, so a change could only come from the pause
  // that follows.
  const float before = player->CurrentEnergy();
  app.Pause(true);
  engine->GetClock().Advance(60'000);
  app.Pause(false);
  EXPECT_EQ(player->CurrentEnergy(), before);
}

TEST_F(GameHUDTest, APaidEmergencyRefillGivesAQuarterBattery) {
  player->_currentEnergy = 50;
  player->gold(300);
  // The bank is whatever the profile holds, so the total is built from it. With 300 run coins the
  // run alone covers the price and keeps 100.
  hud->ShowOutOfEnergyPanel(300 + user->CurrentGold());
  ASSERT_TRUE(rig.Usable(rig.emergencyButton, rig.emergencyCollider));
  hud->OutOfEnergyRefill();
  EXPECT_FALSE(rig.Open("OutOfEnergyPanel"));
  EXPECT_EQ(player->gold(), 100);
  // A quarter of 150 is 37.5, added to the 50 left: 87.5. The pit stop refill, in contrast, fills
  // the battery to 150.
  EXPECT_FLOAT_EQ(player->CurrentEnergy(), 87.5f);
  EXPECT_GE(CountLines(engine::LogType::Info, "Emergency Energy Refill"), 1);
}

TEST_F(GameHUDTest, GivingUpOutOfEnergyEndsTheRunWithNoSecondChance) {
  player->_currentEnergy = 0;
  hud->ShowOutOfEnergyPanel(0);
  ASSERT_TRUE(rig.Open("OutOfEnergyPanel"));
  hud->OutOfEnergyCross();
  EXPECT_FALSE(rig.Open("OutOfEnergyPanel"));
  // LifeRestoredPanel is the save-me offer; giving up here goes past it and ends the run, which
  // also disables the player.
  EXPECT_FALSE(rig.Open("LifeRestoredPanel"));
  EXPECT_FALSE(player->Enabled());
  EXPECT_EQ(CountLines(engine::LogType::Info, "the run ended by energy"), 1);
  // The wait is over: later frames change nothing on the closed panel.
  Frames(5);
  EXPECT_EQ(rig.batteryTimer->Text(), "");
}

TEST_F(GameHUDTest, TiltButtonsSetTheTiltAndSayWhatTheyDid) {
  // A press sets 0.05 towards its side and the release sets 0 again; each call logs its value, and
  // the log is what the test reads.
  hud->TiltLeftPressed();
  hud->TiltLeftReleased();
  hud->TiltRightPressed();
  hud->TiltRightReleased();
  for (const char* line :
       {"LEFTPRESSED -0.05", "LEFTRELEASED 0", "RIGHTPRESSED 0.05", "RIGHTReleased 0"})
    EXPECT_EQ(CountLines(engine::LogType::Info, line), 1) << line;
}

}  // namespace
}  // namespace player_test
