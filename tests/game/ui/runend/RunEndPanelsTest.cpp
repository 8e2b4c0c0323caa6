// The run-end panels on small UI trees: the death backdrop's pictures and the sequence's end,
// the results panel over several displays with its score, notifications and double coins, and
// the pit stop's bounded offer.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/platform/LocalNotifications.h"
#include "game/flow/GameController.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/gameplay/death/DeathSceneController.h"
#include "game/gameplay/death/DeathSequenceGuard.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/online/client/Leaderboards.h"
#include "game/ui/GameOverPanel.h"
#include "game/ui/runend/DeathPanel.h"
#include "game/ui/runend/PitstopPanel.h"
#include "tests/game/online/client/FakeNetter.h"
#include "tests/game/ui/runend/RunEndStandIns.h"
#include "tests/game/ui/shop/ShopFixture.h"

namespace {

using engine::LogType;
using BGs = DeathPanel::BGs;
using Picture = DeathPanel::Picture;
using namespace shop_testing;

// --- Death backdrop ------------------------------------------------------------------------

class DeathPanelTest : public ShopTest {
 protected:
  // The panel's pictures and backgrounds are wired before Wake(), and time for a fade passes
  // before the test body starts. DeathPanel gets its death and scene through the
  // DeathSceneController made here, which Die() fills in.
  DeathPanelTest() {
    deathScene = &engine.CreateObject("DeathScene").AddComponent<DeathSceneController>();
    engine::SceneObject& o = MakePanel("DeathAnimPanel", nullptr, false);
    panel = &o.AddComponent<DeathPanel>();
    // These object names are what ShownPictures() returns, so they must match the strings in the
    // DeathCase table.
    for (auto [field, name] : {std::pair{&panel->TrainDeath, "TrainDeath"},
                               {&panel->FlyDeath, "FlyDeath"},
                               {&panel->CartDeath, "CartDeath"},
                               {&panel->WallDeath, "WallDeath"},
                               {&panel->ThirstDeath, "ThirstDeath"},
                               {&panel->DizzyDeath, "DizzyDeath"},
                               {&panel->MammutDeath, "MammutDeath"}})
      *field = &MakeObject(name, &o, false);
    // One object per BGs value, in enum order, so an index from Shown() compares directly with
    // int(background).
    for (int i = 0; i < int(BGs::__COUNT__); ++i) {
      panel->Backgrounds.emplace_back(&MakeObject("BG" + std::to_string(i), &o, false));
      panel->KnockerBackgrounds.emplace_back(&MakeObject("KBG" + std::to_string(i), &o, false));
    }
    // The panels that the death sequence opens or closes by name. A new panel in that sequence
    // needs its name here too.
    for (const char* name : {"DeathKnocker", "DeathAnimClicker", "GameOverPanel", "WheelOfFortune"})
      MakePanel(name, nullptr, false);
    Wake();
    StepPastFade();
  }

  // Plays the start of a death. The type and scene are set before the panels open, since the panel
  // picks its picture and background from them. Begin() opens a new sequence, which TryEnd() can
  // then close once.
  void Die(DeathType type, SceneType scene) {
    deathScene->deathType = type;
    deathScene->sceneType = scene;
    DeathSequenceGuard::Begin();
    controller->DisplayPanel("DeathKnocker", true);
    controller->DisplayPanel("DeathAnimClicker", true);
    controller->DisplayPanel("DeathAnimPanel", true);
  }

  // The shown pictures by name.
  std::vector<std::string> ShownPictures() const {
    // A list and not a single name, so that two pictures shown at once fail the comparison as
    // surely as none.
    std::vector<std::string> shown;
    for (Picture p : {Picture::Train, Picture::Fly, Picture::Cart, Picture::Wall, Picture::Thirst,
                      Picture::Dizzy, Picture::Mammut})
      if (panel->PictureObject(p)->ActiveSelf()) shown.push_back(panel->PictureObject(p)->Name());
    return shown;
  }
  // Returns the indices of the active objects: off, off, on gives {2}.
  static std::vector<int> Shown(const std::vector<engine::Ref<engine::SceneObject>>& objects) {
    std::vector<int> shown;
    for (size_t i = 0; i < objects.size(); ++i)
      if (objects[i]->ActiveSelf()) shown.push_back(int(i));
    return shown;
  }

  DeathSceneController* deathScene;
  DeathPanel* panel;
};

// One row of the table below: a death, the scene it happens in, and the name of the single picture
// and the single background expected.
struct DeathCase {
  DeathType type;
  SceneType scene;
  const char* picture;
  BGs background;
};

// The scene matters differently for each death. A train changes its picture with the scene, a
// mammoth keeps both picture and background, and energy keeps its picture but follows the scene's
// background. Jungle is Grass for a train but BlueSky for a wall or dynamite, so the background
// can't be looked up by scene alone.
TEST_F(DeathPanelTest, TheDeathAndItsSceneChooseThePictureAndTheBackground) {
  const DeathCase cases[] = {
      {DeathType::train, SceneType::sky, "TrainDeath", BGs::BlueSky},
      {DeathType::train, SceneType::surf, "FlyDeath", BGs::Sunset},
      {DeathType::train, SceneType::jungle, "DizzyDeath", BGs::Grass},
      {DeathType::train, SceneType::cave, "TrainDeath", BGs::DarkRocks},
      {DeathType::train, SceneType::ice, "TrainDeath", BGs::Ice},
      {DeathType::mamoth, SceneType::sky, "MammutDeath", BGs::Ice},
      {DeathType::mamoth, SceneType::surf, "MammutDeath", BGs::Ice},
      {DeathType::wall, SceneType::cave, "CartDeath", BGs::DarkRocks},
      {DeathType::wall, SceneType::jungle, "CartDeath", BGs::BlueSky},
      {DeathType::energy, SceneType::ice, "ThirstDeath", BGs::Ice},
      {DeathType::energy, SceneType::surf, "ThirstDeath", BGs::Sunset},
      {DeathType::obstacle, SceneType::sky, "FlyDeath", BGs::BlueSky},
      {DeathType::dynomite, SceneType::jungle, "FlyDeath", BGs::BlueSky},
      {DeathType::dynomite, SceneType::cave, "FlyDeath", BGs::DarkRocks},
  };
  for (const DeathCase& c : cases) {
    SCOPED_TRACE(std::string(engine::EnumName(c.type)) + " in " + std::to_string(int(c.scene)));
    Die(c.type, c.scene);
    EXPECT_EQ(ShownPictures(), std::vector<std::string>{c.picture});
    EXPECT_EQ(Shown(panel->Backgrounds), std::vector<int>{int(c.background)});
    EXPECT_EQ(panel->CurrentBG(), c.background);
    // Every case reuses the same panel, so Hide() must clear the picture or the next case would
    // find two.
    DeathPanel::Hide();
    EXPECT_TRUE(ShownPictures().empty());
  }
}

// ShowWallDeath() works in two halves of a fade: the first goes to black, where picture and
// background are swapped, and the second clears the screen. Hence the two StepPastFade() calls,
// with a check after each.
TEST_F(DeathPanelTest, AWallHitSwapsThePictureInTheBlackAndTheKnockerTakesItsBackground) {
  // These are the backgrounds after the swap and differ from the ones a wall death opens with:
  // jungle starts on BlueSky in the table above and ends on Grass here.
  const std::pair<SceneType, BGs> cases[] = {{SceneType::surf, BGs::Rocks},
                                             {SceneType::sky, BGs::Rocks},
                                             {SceneType::ice, BGs::Ice},
                                             {SceneType::jungle, BGs::Grass},
                                             {SceneType::cave, BGs::DarkRocks}};
  for (auto [scene, background] : cases) {
    SCOPED_TRACE(int(scene));
    Die(DeathType::wall, scene);
    panel->ShowWallDeath();
    EXPECT_EQ(ShownPictures(), std::vector<std::string>{"CartDeath"}) << "only once it is black";
    StepPastFade();
    EXPECT_EQ(ShownPictures(), std::vector<std::string>{"WallDeath"});
    EXPECT_EQ(Shown(panel->Backgrounds), std::vector<int>{int(background)});
    StepPastFade();
    EXPECT_FALSE(fade->FadeInProgress());
    // The knocker's list is separate from the panel's; this call carries the current background
    // over to the same index.
    panel->ShowCurrentKnockerBG();
    EXPECT_EQ(Shown(panel->KnockerBackgrounds), std::vector<int>{int(background)});
    DeathPanel::Hide();
  }
  // Hide() has already run for the last case, the cave, so the knocker's background outlasts it.
  // The literal 4 also pins the place of DarkRocks in the enum.
  EXPECT_EQ(Shown(panel->KnockerBackgrounds), std::vector<int>{4}) << "a cave wall: DarkRocks";
}

// Without tokens the results open, with tokens the wheel opens instead, and the three death panels
// close either way.
TEST_F(DeathPanelTest, HideOpensTheResultsOrTheWheelByTheTokensHeld) {
  for (int tokens : {0, 2}) {
    // Tokens are only ever added and carry over from one pass to the next, so the case with 0 has
    // to come first.
    SCOPED_TRACE(tokens);
    while (user->NumWheelOfFortuneTokens() < tokens) user->CollectWheelOfFortuneToken();
    Die(DeathType::train, SceneType::sky);
    DeathPanel::Hide();
    for (const char* name : {"DeathKnocker", "DeathAnimPanel", "DeathAnimClicker"})
      EXPECT_FALSE(controller->PanelIsOpen(name)) << name;
    EXPECT_EQ(controller->PanelIsOpen("GameOverPanel"), tokens == 0);
    EXPECT_EQ(controller->PanelIsOpen("WheelOfFortune"), tokens != 0);
    // The first pass leaves the results open; without this the second pass would find them open
    // beside the wheel.
    controller->DisplayPanel("GameOverPanel", false);
  }
}

// The tap on the death scene and the knock's own end both try to end the sequence: during the
// wall swap's fade the tap wins, the swap finds the sequence closed and only clears the screen.
TEST_F(DeathPanelTest, AnEndDuringTheWallSwapLeavesOnlyTheResultsAndAClearScreen) {
  Die(DeathType::wall, SceneType::cave);
  panel->ShowWallDeath();
  // Five frames land inside the fade, before the swap; the assert below confirms it, should the
  // fade's length change.
  Steps(5);
  ASSERT_TRUE(fade->FadeInProgress());
  // TryEnd() returns true to the first caller only, and that caller does the hiding. The second
  // call stands for the knock's own end and gets false.
  if (DeathSequenceGuard::TryEnd()) DeathPanel::Hide();  // the tap
  EXPECT_FALSE(DeathSequenceGuard::TryEnd()) << "the knock's end later opens nothing";
  // Two waits again: one reaches the black, where the swap would have happened, and the other lets
  // the screen clear.
  StepPastFade();
  StepPastFade();
  EXPECT_TRUE(ShownPictures().empty());
  EXPECT_FALSE(controller->PanelIsOpen("DeathKnocker"));
  EXPECT_FALSE(controller->PanelIsOpen("DeathAnimPanel"));
  EXPECT_TRUE(controller->PanelIsOpen("GameOverPanel"));
  EXPECT_FALSE(controller->PanelIsOpen("WheelOfFortune"));
  EXPECT_FALSE(fade->FadeInProgress());
  // The overlay may be either inactive or fully transparent. Its alpha matters only while it is
  // active.
  EXPECT_FALSE(Active("FadePanel/Overlay") && fade->m_TargetSprite->Alpha() > 0)
      << "the curtain is clear";
}

// Hide() is static and must work without a DeathPanel having been displayed: here only the knocker
// is opened. With no tokens held, the results follow.
TEST_F(DeathPanelTest, HideWithNoPanelEverShownStillEndsTheSequence) {
  controller->DisplayPanel("DeathKnocker", true);
  DeathPanel::Hide();
  EXPECT_FALSE(controller->PanelIsOpen("DeathKnocker"));
  EXPECT_TRUE(controller->PanelIsOpen("GameOverPanel"));
}

// --- Results -------------------------------------------------------------------------------

class GameOverPanelTest : public ShopTest {
 protected:
  // The player's object is created inactive and its controller disabled before activation, so the
  // controller can hold a distance without being enabled. Wake() is left to each test, because the
  // managers a test needs have to be added first.
  GameOverPanelTest() {
    engine::SceneObject& playerObject = engine.CreateObject("Player", nullptr, false);
    player = &playerObject.AddComponent<PlayerController>();
    player->SetEnabled(false);
    playerObject.SetActive(true);
    engine::SceneObject& o = MakePanel("GameOverPanel", nullptr, false);
    panel = &o.AddComponent<GameOverPanel>();
    panel->m_Meters = &MakeLabel("Meters", o);
    panel->m_Coins = &MakeLabel("Coins", o);
    panel->m_CongratsText = &MakeLabel("Congrats", o);
    panel->m_HighscoreParticles = &MakeObject("Particles", &o, false);
    engine::SceneObject& button = MakeObject("DoubleCoins", &o);
    panel->m_DoubleCoinsButton = &button.AddComponent<engine::Widget>();
    collider = &button.AddComponent<engine::BoxCollider>();
    // The notification test expects this locale in its "register pt_br" call.
    GameController::CurrentLocale(LanguageEnum::pt_br);
  }

  // Puts a manager on an object of its own and returns it for the test to drive. Call it before
  // Wake().
  template <class T>
  T& Manager(const char* name) {
    return engine.CreateObject(name).AddComponent<T>();
  }

  // One full display: set the score, open, run one frame, close. The meters text stays "123"
  // whatever distance is passed; the distance goes to the player.
  void Display(const std::string& coins = "57", float distance = 123.9f, bool best = false) {
    player->distance(distance);
    panel->SetScore(coins, "123", best);
    controller->DisplayPanel("GameOverPanel", true);
    engine.Step();
    controller->DisplayPanel("GameOverPanel", false);
  }
  // Starts from -1, a value no display stores, so a missing setting can't pass for a real count.
  int Stored() {
    int32_t count = -1;
    user->GetSetting(GameOverPanel::DISPLAYED_COUNT_KEY, count);
    return count;
  }

  PlayerController* player;
  GameOverPanel* panel;
  engine::BoxCollider* collider;
};

// Four displays cover both sides of the limit: two wait, the third registers, and the fourth finds
// the work done.
TEST_F(GameOverPanelTest, TheThirdDisplayRegistersForNotificationsAndTheCountStaysThree) {
  auto& notifications = Manager<RecordingNotifications>("Notifications");
  Wake();
  const char* kLines[] = {
      "Game over screen display count not reached limit yet...still waiting.",
      "Game over screen display count not reached limit yet...still waiting.",
      "Game over screen display count meets criteria, register for notifications if not "
      "already.",
      "Game over screen display count reached criteria previously, nothing else to do now."};
  std::vector<int> stored;
  for (int display = 1; display <= 4; ++display) {
    SCOPED_TRACE(display);
    // The first two displays log the same line, so each pass checks for one more line than before
    // and not for a fixed total.
    const int before = CountLines(LogType::Info, kLines[display - 1]);
    Display();
    stored.push_back(Stored());
    EXPECT_EQ(CountLines(LogType::Info, kLines[display - 1]), before + 1);
    // The count is logged before the limit is applied: the fourth display logs 4 although the
    // stored value stays 3.
    EXPECT_EQ(CountLines(LogType::Info,
                         "Game over screen display count: " + std::to_string(std::min(display, 4))),
              1);
  }
  EXPECT_EQ(stored, (std::vector<int>{1, 2, 3, 3}));
  // The exact list checks the order as well as the number of calls: the fourth display must not
  // add a second round.
  EXPECT_EQ(notifications.calls, (std::vector<std::string>{"register pt_br", "enable", "create"}));
  EXPECT_EQ(CountLines(LogType::Info, "Not already registered for notifications, registering now."),
            1);
}

TEST_F(GameOverPanelTest, TheThirdDisplaySchedulesTheRemindersOnTheDevice) {
  Manager<LocalisationManager>("Texts");
  auto& notifications = Manager<NotificationManager>("Notifications");
  // One morning and one evening reminder, each id with the day offset at the same index in the
  // list beside it. Together they account for the two scheduled entries expected below.
  notifications.pMorningNotificaitionIds = {"LocalNotification_1"};
  notifications.pMorningDaysOffset = {1};
  notifications.pEveningNotificaitionIds = {"LocalNotification_4"};
  notifications.pEveningDaysOffset = {2};
  Wake();
  engine.Step();
  const auto& device = engine.Service<engine::LocalNotifications>();
  // Starts as true so that the false expected below can only come from the stored setting. After
  // the third display the same setting has to read true.
  bool enabled = true;
  ASSERT_TRUE(user->GetSetting("LocalNotifications_Enabled", enabled));
  EXPECT_FALSE(enabled) << "stored at the first start";
  Display();
  Display();
  // Two displays are still below the limit, so nothing may have been scheduled or enabled yet.
  EXPECT_TRUE(device.Scheduled().empty());
  EXPECT_FALSE(notifications.NotificationsEnabled());
  Display();
  EXPECT_TRUE(notifications.NotificationsEnabled());
  ASSERT_TRUE(user->GetSetting("LocalNotifications_Enabled", enabled));
  EXPECT_TRUE(enabled);
  ASSERT_EQ(device.Scheduled().size(), 2u);
  const std::string texts[] = {
      LocalisationManager::Instance()->GetLocalisation("LocalNotification_1"),
      LocalisationManager::Instance()->GetLocalisation("LocalNotification_4")};
  // Ties four fields into one comparison. The morning reminder gets id 1 and the evening one id
  // 100, so the two groups number their reminders from different starts.
  EXPECT_EQ(std::tie(device.Scheduled()[0].id, device.Scheduled()[0].title,
                     device.Scheduled()[0].body, device.Scheduled()[0].sound),
            std::make_tuple(1, std::string("Pelk"), texts[0],
                            std::optional<std::string>("push_notification.mp3")));
  EXPECT_EQ(device.Scheduled()[1].id, 100);
  EXPECT_EQ(device.Scheduled()[1].body, texts[1]);
  EXPECT_EQ(CountLines(LogType::Info, "[NotificationMgr] Creating local notification ID:"), 2);
  EXPECT_EQ(CountLines(LogType::Info, "[NotificationMgr] Saved 2 notifications"), 1);
  // Scheduling reminders on the device turns notifications on but leaves this flag false.
  EXPECT_FALSE(notifications.IsRegistered());
  // The fourth display changes nothing.
  Display();
  EXPECT_EQ(device.Scheduled().size(), 2u);
}

TEST_F(GameOverPanelTest, EveryDisplaySendsTheWholeDistanceAndLogsTheAnswer) {
  auto netter = FakeNetter::Make(engine);
  // The netter is held statically and would outlive the test, so the last line sets it back to
  // null. Tests below that set one do the same.
  RunControllerNetter::Set(netter);
  using DuskNetClient::Leaderboards::Standard::SubmitScore;
  netter->Reply<SubmitScore>([] { return std::make_shared<DuskNetResponse>(); });
  Wake();
  Display("57", 123.9f);
  ASSERT_EQ(netter->requests.size(), 1u);
  auto* score = dynamic_cast<SubmitScore*>(netter->requests[0].get());
  ASSERT_TRUE(score);
  // The fraction is cut off, not rounded: 123.9 is sent as 123, where rounding would give 124.
  EXPECT_EQ(score->Score, 123);
  EXPECT_EQ(score->LeaderboardKey, "Distance");
  EXPECT_FALSE(score->Ascending);
  EXPECT_EQ(CountLines(LogType::Info, "High score posted successfully: 123"), 1);

  // From here the same request type is answered with an error, whose text must reach the log.
  netter->Fail<SubmitScore>(FakeNetter::Answer::ServerError, "no such board");
  Display("57", 40.5f);
  engine.Step();
  // One request per display: the failed one isn't sent again in the extra frame.
  EXPECT_EQ(netter->requests.size(), 2u);
  EXPECT_EQ(CountLines(LogType::Info, "Error posting high-score: no such board"), 1);
  RunControllerNetter::Set(nullptr);
}

// A missing manager stops only the registration. The error is logged once in three displays
// because only the third gets as far as needing the manager.
TEST_F(GameOverPanelTest, WithNoNotificationManagerTheCountIsStoredAndTheScoreStillSent) {
  auto netter = FakeNetter::Make(engine);
  RunControllerNetter::Set(netter);
  Wake();
  for (int i = 0; i < 3; ++i) Display();
  EXPECT_EQ(Stored(), 3);
  EXPECT_EQ(CountLines(LogType::Error, "no NotificationManager"), 1);
  EXPECT_EQ(netter->requests.size(), 3u);
  RunControllerNetter::Set(nullptr);
}

// Follows one display through a double press, a skipped video and a completed one. The panel is
// opened by hand because Display() would close it before the video is answered.
TEST_F(GameOverPanelTest, DoubleCoinsPaysOncePerDisplayAndOnlyForAWatchedVideo) {
  auto& adverts = Manager<ScriptedAdverts>("Adverts");
  Wake();
  panel->SetScore("57", "123", false);
  controller->DisplayPanel("GameOverPanel", true);
  const int32_t gold = user->CurrentGold();

  panel->DoubleCoins();
  panel->DoubleCoins();  // before the first answer: no second video
  // Two presses, one video: while an answer is pending, a further press is ignored.
  ASSERT_EQ(adverts.shown, std::vector<PelkAdverts::AdSector>{PelkAdverts::AdSector::COIN_OFFER});
  adverts.Answer(AdvertDisplayResult::Skipped);
  EXPECT_EQ(user->CurrentGold(), gold);
  EXPECT_EQ(panel->m_Coins->Text(), "57");

  panel->DoubleCoins();  // a skipped video leaves a retry
  ASSERT_EQ(adverts.shown.size(), 2u);
  adverts.Answer(AdvertDisplayResult::Complete);
  adverts.Answer(AdvertDisplayResult::Complete);  // a second answer pays nothing
  // The payment adds the 57 coins a second time, and the label shows the doubled amount, 57 + 57 =
  // 114.
  EXPECT_EQ(user->CurrentGold(), gold + 57);
  EXPECT_EQ(panel->m_Coins->Text(), "114");
  EXPECT_FLOAT_EQ(panel->m_DoubleCoinsButton->Alpha(), 0.5f);
  // With the collider off the button takes no more taps. The direct call to DoubleCoins() below
  // goes past it and shows that the panel itself refuses as well.
  EXPECT_FALSE(collider->Enabled());

  panel->DoubleCoins();
  EXPECT_EQ(adverts.shown.size(), 2u) << "doubled already";
  EXPECT_EQ(user->CurrentGold(), gold + 57);
}

// The amount belongs to the press and the label to the current display. The late answer pays 57,
// while the new score stays at 8 rather than 16 and isn't marked as doubled.
TEST_F(GameOverPanelTest, AVideoAnsweredAfterTheNextScorePaysButLeavesTheNewDisplayAlone) {
  auto& adverts = Manager<ScriptedAdverts>("Adverts");
  Wake();
  panel->SetScore("57", "123", false);
  const int32_t gold = user->CurrentGold();
  panel->DoubleCoins();
  panel->SetScore("8", "10", false);
  adverts.Answer(AdvertDisplayResult::Complete);
  EXPECT_EQ(user->CurrentGold(), gold + 57) << "the amount read at the press";
  EXPECT_EQ(panel->m_Coins->Text(), "8");
  EXPECT_FALSE(panel->HasDoubled());
}

// Both refusals come before a video is shown: one when no advert is available, which the player is
// told in a popup, and one when the coins label can't be read as an amount.
TEST_F(GameOverPanelTest, DoubleCoinsRefusesWithoutAVideoOrAWholeNumber) {
  auto& adverts = Manager<ScriptedAdverts>("Adverts");
  Wake();
  adverts.available = false;
  panel->SetScore("57", "123", false);
  panel->DoubleCoins();
  EXPECT_TRUE(adverts.shown.empty());
  EXPECT_EQ(popup->m_HeadingLabel->Text(), "ERROR");
  EXPECT_EQ(popup->m_MessageLabel->Text(), "NO VIDEO AVAILABLE");
  EXPECT_EQ(popup->m_ButtonLabel->Text(), "OK");

  adverts.available = true;
  const int32_t gold = user->CurrentGold();
  // Empty text, a trailing letter, a negative number, and a value beyond the 32-bit range of the
  // player's gold (at most 2147483647).
  for (const char* shown : {"", "5x", "-3", "99999999999"}) {
    SCOPED_TRACE(shown);
    // DoubleCoins() reads the amount from the label, so writing the text there is enough to feed
    // it a bad value.
    panel->m_Coins->SetText(shown);
    panel->DoubleCoins();
    EXPECT_TRUE(adverts.shown.empty());
    EXPECT_FALSE(panel->HasDoubled());
  }
  // One error for each text in the loop; the press without a video adds none. Change this count
  // along with the list.
  EXPECT_EQ(CountLines(LogType::Error, "not a whole number"), 4);
  EXPECT_EQ(user->CurrentGold(), gold);
}

// --- Pit stop ------------------------------------------------------------------------------

class PitstopPanelTest : public ShopTest {
 protected:
  // The character is unlocked up front so that the catalogues below can list it as already owned.
  // No further managers are needed, so Wake() runs here and the tests only install a catalogue.
  PitstopPanelTest() {
    engine::SceneObject& o = MakePanel("PitStopPanel", nullptr, false);
    panel = &o.AddComponent<PitstopPanel>();
    panel->m_UpgradeLabelTitle = &MakeLabel("Title", o);
    panel->m_UpgradeLabelDesc = &MakeLabel("Desc", o);
    // Icons() reports in this order: magnet first, helmet second.
    for (const char* icon : {"Icon_Magnet", "Icon_Helmet"})
      panel->m_ItemSprites.emplace_back(&MakeObject(icon, &o, false));
    user->UnlockCharacter("pelk");
    Wake();
  }
  // The catalogue is static, so it is cleared here or the next test would start with this one's
  // items.
  ~PitstopPanelTest() override { StoreFrontManager::SetStoreFrontData(std::nullopt); }

  // The name serves both the item and its reward, and is the one SetUpgradeMaxedOut() takes. The
  // sprite id is matched to an icon named "Icon_" plus that id.
  static std::shared_ptr<StoreItem> Upgrade(const std::string& name, const std::string& sprite) {
    auto reward = Reward<GenericUpgradesItem>(name);
    reward->SpriteID = sprite;
    return Item(name, std::nullopt, reward);
  }
  // The panel is closed at once; the selection, texts and icons are still there to read
  // afterwards.
  void Show() {
    controller->DisplayPanel("PitStopPanel", true);
    controller->DisplayPanel("PitStopPanel", false);
  }
  std::vector<bool> Icons() const {
    std::vector<bool> shown;
    for (auto& icon : panel->m_ItemSprites) shown.push_back(icon->ActiveSelf());
    return shown;
  }

  PitstopPanel* panel;
};

// The player has the character, the world and the full helmet upgrade, which leaves the magnet.
// Repeated displays check that the owned items are passed over every time, not just in the first
// pick.
TEST_F(PitstopPanelTest, TheOneItemThePlayerLacksIsOffered) {
  user->SetUpgradeMaxedOut("helmet");
  Install(
      {Front("Characters", {Item("pelk", std::nullopt, Reward<CharacterRewardPackage>("pelk"))}),
       Front("Worlds", {Item("trainyard", std::nullopt, Reward<WorldRewardPackage>("trainyard"))}),
       Front("Utilities", {Upgrade("helmet", "Helmet"), Upgrade("magnet", "magnet")})});
  for (int display = 0; display < 5; ++display) {
    Show();
    EXPECT_TRUE(panel->SelectedItem());
    // No texts are loaded, so the title is the placeholder for its key, which still shows which
    // upgrade was chosen.
    EXPECT_EQ(panel->m_UpgradeLabelTitle->Text(),
              LocalisationManager::MissingText("upgrade_name_magnet"));
    // The item's sprite id is "magnet" while the icon is called "Icon_Magnet".
    EXPECT_EQ(Icons(), (std::vector<bool>{true, false})) << "the icon's name, in any case";
  }
}

// The search for an item has to give up when nothing qualifies. The third catalogue isn't empty:
// the character is owned, the magnet is maxed out, and gold is not something the pit stop offers.
TEST_F(PitstopPanelTest, WithNothingToOfferTheTriesStopAndNothingShows) {
  user->SetUpgradeMaxedOut("magnet");
  const std::vector<std::vector<std::shared_ptr<StoreFront>>> catalogues = {
      {},  // no fronts at all
      {Front("Characters", {}), Front("Worlds", {}), Front("Utilities", {})},
      {Front("Characters", {Item("pelk", std::nullopt, Reward<CharacterRewardPackage>("pelk"))}),
       Front("Utilities", {Upgrade("magnet", "Magnet"),
                           Item("coins", std::nullopt, Reward<GoldRewardPackage>())})},
  };
  for (size_t i = 0; i < catalogues.size(); ++i) {
    SCOPED_TRACE(i);
    Install(catalogues[i]);
    // Gives the label old text, so the empty title below shows that the panel clears it and
    // doesn't merely leave it alone.
    panel->m_UpgradeLabelTitle->SetText("before");
    Show();
    EXPECT_FALSE(panel->SelectedItem());
    EXPECT_EQ(panel->m_UpgradeLabelTitle->Text(), "");
    EXPECT_EQ(panel->m_UpgradeLabelDesc->Text(), "");
    EXPECT_EQ(Icons(), (std::vector<bool>{false, false}));
  }
}

}  // namespace
