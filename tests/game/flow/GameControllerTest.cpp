// The run controller on the shipped game scene: a run's start, pause, resume and end with its
// analytics and its record in the profile, the returns to the menu and the shop, the game
// language, and the profile hooks it answers for the track generator, driven through real
// runs on a profile on disk.

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "game/flow/GameController.h"
#include "game/flow/SplashScreens.h"
#include "game/foundation/audio/AudioHooks.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/online/platform/DAchievementManager.h"
#include "game/profile/User.h"
#include "game/ui/FadeableMenu.h"
#include "game/ui/UIController.h"
#include "game/ui/shop/CombinedShop.h"
#include "tests/game/flow/FlowTestSupport.h"
#include "tests/support/RunFixture.h"

namespace {

using namespace flow_test;
using engine::LogType;

// A stand-in shop: a menu on the panel "Shop".
class FixtureShop : public FadeableMenu<FixtureShop> {};

// Drives a GameController on a live engine and reads the outcome from the log, the profile, the
// panels and the enabled state of the player and the track. Most tests reach the game scene
// through BootGameScene, which adds the managers by hand, or through BootShipped, which lets the
// preload scene do it; others put a bare controller or a small UI tree of their own in place. A
// profile has to be on disk before the User component wakes, and a new UI root has to be complete
// before WakeUIRoot. Several tests replace the engine midway, after which references into the old
// one must not be used.
class GameControllerTest : public FlowTest {
 protected:
  // The shipped game scene with the managers the preload scene keeps, on a profile that has
  // seen the tutorial unless told otherwise.
  GameController& BootGameScene(bool seenTutorial = true) {
    // Put on disk before anything wakes that reads it. With false no file is written, so the
    // controller meets a profile without stored settings.
    if (seenTutorial) RunFixture::PutProfile(DataDir(), RunFixture::NoTutorialProfile());
    Boot();
    EXPECT_TRUE(engine->LoadScene("scene"));
    engine::SceneObject& managers = engine->CreateObject("Managers");
    managers.AddComponent<User>();
    managers.AddComponent<AudioManager>();
    // One achievement with a target of 1 is enough for the end of a run to log its check of
    // reached_eldorado, which two tests count.
    auto& achievements = managers.AddComponent<DAchievementManager>();
    DAchievementManager::DAchievement eldorado;
    eldorado.m_Name = "reached_eldorado";
    eldorado.m_CounterName = "reached_eldorado";
    eldorado.m_CounterTarget = 1;
    achievements.m_Achievements.push_back(eldorado);
    auto& controller = managers.AddComponent<GameController>();
    // The managers go through two engine frames before the audio is loaded and the controller is
    // handed to the test.
    Steps(2);
    AudioManager::Instance()->AndroidLoadFromResources();
    return controller;
  }

  // Through the shipped preload scene into the game scene.
  GameController& BootShipped() {
    Boot();
    EXPECT_TRUE(engine->LoadScene("preload"));
    // The preload scene changes to the game scene by itself while the engine steps. The limit of
    // 600 frames turns a start that hangs into a failed expectation instead of an endless loop.
    for (int i = 0; i < 600 && engine->SceneName() != "scene"; ++i) engine->Step();
    EXPECT_EQ(engine->SceneName(), "scene");
    Steps(2);
    return *GameController::Instance();
  }

  // A second UI root cannot register: the shipped one gives way to one with the panels
  // named, which wakes in WakeUIRoot once the test has added what it needs.
  engine::SceneObject& SwapUIRoot(std::initializer_list<const char*> panels) {
    engine::Ref<UIController> shipped = UIController::Instance();
    // The controller sits below the root, so its parent is destroyed, which takes the shipped
    // panels away together with it.
    engine->Destroy(shipped->Owner().GetTransform().Parent()->Owner());
    engine::SceneObject& top = engine->CreateObject("UI Top");
    for (const char* name : panels)
      engine->CreateObject(name, &top.GetTransform()).AddComponent<engine::Panel>();
    return top;
  }
  void WakeUIRoot(engine::SceneObject& top) {
    // Created inactive, so that adding the UIController does not wake it yet. SetActive then wakes
    // it with all panels, and the components the test put on them, already in the tree.
    engine::SceneObject& uiObject =
        engine->CreateObject("UIController", &top.GetTransform(), false);
    uiObject.AddComponent<UIController>();
    uiObject.SetActive(true);
  }

  // These three look up the current instance on each call, so they follow an engine that was
  // replaced within a test. The object must exist, as the result is dereferenced without a check.
  PlayerController& Player() { return *PlayerController::Instance(); }
  Generator& Track() { return *Generator::Instance(); }
  User& Profile() { return *User::Instance(); }

  // Starts a run and sets the trolley moving, as the knock intro's end will.
  void Run(GameController& controller) {
    controller.StartRun();
    // Nothing steers the trolley in these tests, so invincibility keeps an obstacle from ending a
    // run that has to last for thousands of frames.
    Player().SetCheatInvincibility(true);
    Player().StartPlayer();
  }

  // Steps until the condition holds, at most the frames given.
  template <class F>
  bool StepUntil(F done, int limit) {
    // The condition is asked before each step, so one that already holds costs no frame. It is
    // asked once more after the last step, so a change made by that very frame still counts.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      engine->Step();
    }
    return done();
  }

  // Keeps the order of the log and does not clear it, so after two ends in one test the list would
  // hold the lines of both.
  std::vector<std::string> Metrics() const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.text.starts_with("[Metrics] ")) out.push_back(l.text);
    return out;
  }

  // The result of GetSetting is dropped, so a false from here does not tell a stored false from a
  // key that is missing.
  bool Flag(std::string_view key) {
    bool value = false;
    Profile().GetSetting(key, value);
    return value;
  }
};

// Pins down an asymmetry: PauseRun switches off the player and the generator, while Resume
// switches on only the player. The run counts as active throughout.
TEST_F(GameControllerTest, PauseAndResumeLeaveTheTrackGeneratorOff) {
  GameController& controller = BootGameScene();
  EXPECT_FALSE(Player().Enabled()) << "off in the scene until a run starts";
  EXPECT_FALSE(Track().Enabled());
  controller.StartRun();
  EXPECT_TRUE(controller.RunActive());
  EXPECT_TRUE(Player().Enabled());
  EXPECT_TRUE(Track().Enabled());
  EXPECT_TRUE(Track().GeneratorActive());
  EXPECT_EQ(Track().CurrentScene()->m_name, "Trainyard");
  // The device is kept awake for as long as a run is on; the test of EndRun checks that the
  // system's own setting comes back.
  EXPECT_EQ(engine->Service<engine::Application>().SleepTimeout(),
            engine::Application::kNeverSleep);

  controller.PauseRun();
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_FALSE(Player().Enabled());
  EXPECT_FALSE(Track().Enabled());
  controller.Resume();
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_TRUE(Player().Enabled());
  EXPECT_FALSE(Track().Enabled()) << "until the next StartRun";
  EXPECT_TRUE(controller.RunActive());
  // Started again without an EndRun between, since it is the start alone that enables the
  // generator.
  controller.StartRun();
  EXPECT_TRUE(Track().Enabled());
}

// The player is given known values by hand instead of being driven, so that each number can be
// followed into the analytics, the settings and the gold.
TEST_F(GameControllerTest, EndRunSendsTheRunRecordsItAndBanksItsGoldOnce) {
  GameController& controller = BootGameScene();
  const int goldBefore = Profile().CurrentGold();
  controller.StartRun();
  Steps(3);
  // The fraction is there on purpose: 123.9 must appear as 123 in the analytics and in the
  // profile, so it is cut and not rounded to 124. The 12.5 and 7.25 below keep their fractions,
  // and both are exact as floats, so they can be compared for equality.
  Player().distance(123.9f);
  Player().gold(40);
  Player().PowerupDistance(12.5f);
  Player().TwoWheelDistance(7.25f);
  AudioManager& audio = *AudioManager::Instance();
  // Gives the end of the run a sound to stop. The assertion that it really plays comes first,
  // because the later check for silence would otherwise prove nothing.
  audio.PlayCue(AudioCueName::menu_select, true);
  auto cuePlaying = [&] {
    for (const auto& group : audio.allGroups->m_AudioSourceGroups)
      for (const auto& source : group->m_Sources)
        if (source && source->IsPlaying()) return true;
    return false;
  };
  ASSERT_TRUE(cuePlaying());
  EXPECT_EQ(Profile().CurrentGold(), goldBefore) << "the run's coins wait for its end";

  controller.EndRun();
  EXPECT_FALSE(controller.RunActive());
  EXPECT_FALSE(Player().Enabled());
  EXPECT_FALSE(Track().Enabled());
  EXPECT_FALSE(Track().GeneratorActive());
  EXPECT_EQ(engine->Service<engine::Application>().SleepTimeout(),
            engine::Application::kSystemSetting);
  const std::vector<std::string> metrics = Metrics();
  // Stops the test before the indexing below if a line is lacking. The order of the four is part
  // of what is checked: completion, coins, distance, then the summary of the run.
  ASSERT_EQ(metrics.size(), 4u);
  EXPECT_EQ(metrics[0],
            "[Metrics] Run_Complete parameters:\n Action:Complete\n Label:Complete\n Value:1");
  EXPECT_EQ(metrics[1], "[Metrics] Run_Coins parameters:\n Action:Coins\n Label:Coins\n Value:40");
  EXPECT_EQ(metrics[2],
            "[Metrics] Run_Distance parameters:\n Action:Distance\n Label:Distance\n Value:123");
  EXPECT_EQ(metrics[3],
            "[Metrics] Runs parameters:\nDistance \t: 123\nCoins \t: 40\nPowerupDistance \t: "
            "12.5\nActivePowerupsUsed \t: 0\nPassivePowerupsUsed \t: 0\nEndReason \t: None\nWorld "
            "\t: trainyard\nCharacter \t: pelk\n");
  int32_t distance = 0;
  EXPECT_TRUE(Profile().GetSetting(User::CURRENT_RUN_DISTANCE, distance));
  EXPECT_EQ(distance, 123);
  float twoWheels = 0;
  EXPECT_TRUE(Profile().GetSetting(User::TWO_WHEEL_DISTANCE, twoWheels));
  EXPECT_EQ(twoWheels, 7.25f);
  EXPECT_EQ(Profile().CurrentGold(), goldBefore + 40);
  EXPECT_EQ(CountLines("Checking for completion of achievement: reached_eldorado"), 1);
  EXPECT_FALSE(cuePlaying());

  // A second end without a start between tidies up and records nothing.
  audio.PlayCue(AudioCueName::menu_select, true);
  // The player still holds 40 coins from the first end, so banking them again would give 80 more
  // than at the start, and sending again would give eight lines. The cue was restarted because
  // even this end has to silence the audio.
  controller.EndRun();
  EXPECT_EQ(Profile().CurrentGold(), goldBefore + 40);
  EXPECT_EQ(Metrics().size(), 4u);
  EXPECT_EQ(CountLines(LogType::Warning, "no run was started since the last end"), 1);
  EXPECT_FALSE(cuePlaying());
}

// Panels are checked straight after each return, with no frame stepped between, which is what
// shows that no fade is involved. Neither part calls EndRun, as the returns do that themselves.
TEST_F(GameControllerTest, TheReturnsShowTheMenuOrTheShopWithoutAFade) {
  GameController& controller = BootGameScene();
  UIController& ui = *UIController::Instance();
  Steps(60);
  ASSERT_TRUE(ui.PanelIsOpen("MainMenu"));

  // The shipped shop opens on the upgrades tab, which leads back to the main menu.
  controller.StartRun();
  // Closed by hand first, so that an open menu later on can only come from the return.
  ui.DisplayPanel("MainMenu", false);
  controller.ReturnToUpgradesShop();
  EXPECT_TRUE(ui.PanelIsOpen("Shop"));
  engine::Ref<CombinedShop> shop = CombinedShop::Instance();
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->ActiveStore()->Name(), "Upgrades");
  EXPECT_EQ(shop->ReturnMenu(), "MainMenu");
  Steps(2);
  EXPECT_EQ(CountLines(LogType::Info, "Displaying Leveled Upgrade: JumpWheelsUpgrade"), 1);
  ui.DisplayPanel("Shop", false);

  controller.StartRun();
  ui.DisplayPanel("MainMenu", false);
  controller.ReturnToMainMenu();
  EXPECT_FALSE(controller.RunActive());
  EXPECT_TRUE(ui.PanelIsOpen("MainMenu"));
}

// A stand-in shop on a small UI tree of its own, reached through the hooks that replace the
// shipped shop.
TEST_F(GameControllerTest, TheUpgradesShopOpensAtOnceAndItsBackLeadsToTheMainMenu) {
  RunFixture::PutProfile(DataDir(), RunFixture::NoTutorialProfile());
  Boot();
  ASSERT_TRUE(engine->LoadScene("scene"));
  engine::SceneObject& top = SwapUIRoot({"MainMenu", "Shop"});
  engine::SceneObject& shop = top.GetTransform().Find("Shop")->Owner();
  auto& shopMenu = shop.AddComponent<FixtureShop>();
  WakeUIRoot(top);
  engine::SceneObject& managers = engine->CreateObject("Managers");
  managers.AddComponent<User>();
  managers.AddComponent<AudioManager>();
  GameController& controller = managers.AddComponent<GameController>();
  std::vector<GameController::StoreOverride> tabs;
  GameController::ServiceHooks().OverrideDefaultStore = [&](engine::SceneObject& o,
                                                            GameController::StoreOverride tab) {
    // Compares addresses: the hook must be handed the very object of the Shop panel, not a copy or
    // another menu.
    EXPECT_EQ(&o, &shop);
    tabs.push_back(tab);
  };
  GameController::ServiceHooks().SetShopReturnMenu = [&](engine::SceneObject& o,
                                                         const std::string& menuName) {
    EXPECT_TRUE(o.ActiveSelf()) << "set after the shop is shown";
    o.GetComponent<FixtureShop>()->OverrideReturnMenu(menuName);
  };
  Steps(60);
  UIController& ui = *UIController::Instance();
  ASSERT_TRUE(ui.GetPanel("Shop"));
  controller.StartRun();
  ui.DisplayPanel("MainMenu", false);
  // Taken after the test's own DisplayPanel call. Each such call writes a log line, so an
  // unchanged count shows that the shop was opened without DisplayPanel.
  const int panelLines = CountLines("[UI]DisplayPanel");

  controller.ReturnToUpgradesShop();
  EXPECT_TRUE(shop.ActiveSelf()) << "shown within the call, without the curtain";
  EXPECT_EQ(CountLines("[UI]DisplayPanel"), panelLines) << "activated directly";
  ASSERT_EQ(tabs.size(), 1u);
  EXPECT_EQ(tabs[0], GameController::StoreOverride::Upgrade);
  EXPECT_EQ(shopMenu.ReturnMenu(), "MainMenu");

  // Goes back through the menu name the hook stored. Unlike the way in, this one is given 120
  // frames before the panels are checked.
  shopMenu.BackPressed();
  Steps(120);
  EXPECT_FALSE(shop.ActiveSelf());
  EXPECT_TRUE(ui.PanelIsOpen("MainMenu"));

  controller.StartRun();
  controller.ReturnToTrolleyShop();
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_EQ(tabs[1], GameController::StoreOverride::Trolley);
}

// Each source counts only if the one before it gives nothing usable. A stored text must match a
// language name exactly: "PT_BR" on a Danish device is passed over and gives da, and "2" on a
// French one gives fr. Italian has no match here and ends at en.
TEST_F(GameControllerTest, CurrentLocaleTakesTheSetThenTheStoredThenTheSystemLanguage) {
  struct Case {
    const char* name;
    const char* stored;  // nullptr: no key
    const char* system;
    bool setSinceStart;
    LanguageEnum expected;
    // The text the device must hold after the read, because CurrentLocale writes back what it
    // settled on: "xx" on a German device becomes "de". It is not compared when the language was
    // set since the start.
    const char* storedAfter;
  };
  const Case cases[] = {
      {"no key, an Italian device", nullptr, "Italian", false, LanguageEnum::en, "en"},
      {"pt_br stored", "pt_br", "English", false, LanguageEnum::pt_br, "pt_br"},
      {"xx stored, a German device", "xx", "German", false, LanguageEnum::de, "de"},
      {"a Portuguese device", nullptr, "Portuguese", false, LanguageEnum::pt, "pt"},
      {"a Norwegian device", nullptr, "Norwegian", false, LanguageEnum::nb, "nb"},
      {"a number stored", "2", "French", false, LanguageEnum::fr, "fr"},
      {"the wrong case stored", "PT_BR", "Danish", false, LanguageEnum::da, "da"},
      {"Gibberish stored", "Gibberish", "English", false, LanguageEnum::Gibberish, "Gibberish"},
      {"set since start over sv stored", "sv", "English", true, LanguageEnum::ru, "ru"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The engine ends before its folder is removed, so each case begins without a stored key or a
    // language left by the case before.
    engine.reset();
    fs::remove_all(DataDir());
    Boot();
    // Must come before the first CurrentLocale call, which may consult the system language and
    // store the result.
    engine->Service<engine::Platform>().SetSystemLanguages({c.system});
    if (c.stored) Device().SetString(GameController::CURRENT_LOCALE_KEY, c.stored);
    if (c.setSinceStart) {
      GameController::CurrentLocale(LanguageEnum::ru);
      // Stored text changed since then does not matter.
      Device().SetString(GameController::CURRENT_LOCALE_KEY, "sv");
    }
    EXPECT_EQ(GameController::CurrentLocale(), c.expected);
    // The language is settled by now, yet the audio still answers en, because it learns the
    // language only through a controller. The Italian case expects en both before and after, so
    // the other cases carry this check.
    EXPECT_EQ(AudioHooks::GetCurrentLocale(), LanguageEnum::en) << "no controller has woken";
    if (!c.setSinceStart) {
      EXPECT_EQ(Device().GetString(GameController::CURRENT_LOCALE_KEY), c.storedAfter);
    }
    // The audio hears the same once a controller exists.
    engine->CreateObject("Managers").AddComponent<GameController>();
    EXPECT_EQ(AudioHooks::GetCurrentLocale(), c.expected);
  }
  // Nothing of the set language outlives its engine.
  engine.reset();
  // The last case of the table set ru, so ru instead of sv here would mean that the value was kept
  // outside the engine.
  fs::remove_all(DataDir());
  Boot();
  engine->Service<engine::Platform>().SetSystemLanguages({"Swedish"});
  EXPECT_EQ(GameController::CurrentLocale(), LanguageEnum::sv);
}

TEST_F(GameControllerTest, AFreshProfilePlaysTheTutorialWhoseForkTurnsItOff) {
  GameController& controller = BootGameScene(false);
  Run(controller);
  EXPECT_TRUE(Flag(User::TUTORIAL_KEY)) << "written true on the first read";
  ASSERT_EQ(Track().CurrentScene()->m_name, "Tutorial");
  // Allows up to 60 * 120 = 7200 frames for the trolley to reach the end of the tutorial.
  ASSERT_TRUE(StepUntil([&] { return !Track().onTutorial(); }, 60 * 120));
  EXPECT_FALSE(Flag(User::TUTORIAL_KEY));
  controller.EndRun();
  // The second start reads the flag that the fork has cleared, and so begins in the Trainyard
  // without a restart of the engine.
  controller.StartRun();
  EXPECT_EQ(Track().CurrentScene()->m_name, "Trainyard");
}

TEST_F(GameControllerTest, AStoredTutorialHelmetLaysOneTutorialSectionFewer) {
  // Each call builds a new engine on an emptied folder, so the helmet flag is the one difference
  // between the two counts.
  auto piecesLaid = [&](bool helmet) {
    engine.reset();
    fs::remove_all(DataDir());
    GameController& controller = BootGameScene(false);
    // Has to be stored before StartRun, which lays the pieces counted below.
    if (helmet) Profile().TutorialHelmetCollected(true);
    controller.StartRun();
    EXPECT_EQ(Track().CurrentScene()->m_name, "Tutorial");
    int pieces = 0;
    // Follows exit 0 of each piece, so other branches are not counted. The cap of 10000 ends the
    // walk if the chain should loop.
    for (MapPiece* p = Track().SceneFirst(); p && pieces < 10000; p = p->GetNext(0)) ++pieces;
    return pieces;
  };
  const int without = piecesLaid(false);
  const int with = piecesLaid(true);
  // Only the direction is checked, so the number of pieces in a section can change without
  // breaking the test.
  EXPECT_LT(with, without);
}

TEST_F(GameControllerTest, AShippedRunThatReachesEldoradoIsRememberedAcrossARestart) {
  RunFixture::PutProfile(DataDir(), RunFixture::NoTutorialProfile());
  GameController& controller = BootShipped();
  Run(controller);
  EXPECT_EQ(Track().CurrentScene()->m_name, "Trainyard");
  // The console's scene force picks the world at the next fork.
  Track().m_SkywispAllowSceneForce = true;
  Track().m_SkywispForceScene = WorldsEnum::eldorado;
  // The forced world takes effect only when a fork is reached, so the run gets up to 60 * 180 =
  // 10800 frames to arrive there.
  ASSERT_TRUE(StepUntil([&] { return Track().CurrentWorld() == WorldsEnum::eldorado; }, 60 * 180))
      << "at " << Player().distance();
  controller.EndRun();
  EXPECT_EQ(CountLines("Checking for completion of achievement: reached_eldorado, calculated "
                       "progress = 1"),
            1);
  EXPECT_EQ(
      CountLines("Complete challenge called for challenge: reached_eldorado with progress: 1"), 1);
  Steps(2);

  // Boots again without clearing the folder, unlike the other restarts here, so the flag has to
  // come from the profile on disk. The controller from the first boot must not be used after this.
  BootShipped();
  EXPECT_TRUE(Flag(User::REACHED_ELDORADO));
}

TEST_F(GameControllerTest, TheFirstControllerAnswersTheOpenHooksWhileTheyAreItsOwn) {
  Boot();
  // A reference to the generator's live hooks, so the checks below see each later change to them.
  GeneratorHooks& hooks = Generator::Hooks();
  engine::SceneObject& first = engine->CreateObject("First");
  first.AddComponent<GameController>();
  ASSERT_TRUE(hooks.GetShowTutorial && hooks.SetShowTutorial && hooks.SetProfileSetting &&
              hooks.TutorialHelmetCollected && User::InterfaceHooks().TwoWheelDistance);
  // Without a profile each acts as absent (the tutorial reads on, as for a fresh profile);
  // without a player the distance is 0.
  EXPECT_TRUE(hooks.GetShowTutorial());
  EXPECT_FALSE(hooks.TutorialHelmetCollected());
  // These two calls have no result to check; the point is that they return although there is no
  // profile to write to.
  hooks.SetShowTutorial(true);
  hooks.SetProfileSetting("reached_eldorado", true);
  EXPECT_EQ(User::InterfaceHooks().TwoWheelDistance(), 0);

  // A second controller only warns; its going leaves the first one's hooks.
  engine::SceneObject& second = engine->CreateObject("Second");
  second.AddComponent<GameController>();
  EXPECT_EQ(CountLines(LogType::Warning, "GameController.Awake DEFINED"), 1);
  engine->Destroy(second);
  EXPECT_TRUE(hooks.GetShowTutorial);

  // A hook someone else set since is left alone; the controller's own are cleared.
  hooks.TutorialHelmetCollected = [] { return true; };
  engine->Destroy(first);
  EXPECT_FALSE(hooks.GetShowTutorial);
  EXPECT_FALSE(hooks.SetProfileSetting);
  EXPECT_FALSE(User::InterfaceHooks().TwoWheelDistance);
  // Asserted and not just expected, because the next line calls it.
  ASSERT_TRUE(hooks.TutorialHelmetCollected);
  EXPECT_TRUE(hooks.TutorialHelmetCollected());
}

TEST_F(GameControllerTest, WithoutTheRunsObjectsEachStepIsSkippedWithOneError) {
  Boot();
  GameController& controller = engine->CreateObject("Managers").AddComponent<GameController>();
  controller.StartRun();
  EXPECT_EQ(CountLines(LogType::Error, "StartRun: there is no PlayerController"), 1);
  EXPECT_EQ(CountLines(LogType::Error, "StartRun: there is no Generator"), 1);
  controller.PauseRun();
  controller.Resume();
  EXPECT_EQ(CountLines(LogType::Error, "PauseRun: there is no PlayerController"), 1);
  EXPECT_EQ(CountLines(LogType::Error, "Resume: there is no PlayerController"), 1);
  // Ends the run before it looks for the shop, which is where the five EndRun errors come from.
  // One line for each missing object shows that a step that is skipped does not stop those after
  // it.
  controller.ReturnToUpgradesShop();
  for (const char* missing :
       {"PlayerController", "Generator", "User", "DAchievementManager", "AudioManager"}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(CountLines(LogType::Error, std::string("EndRun: there is no ") + missing), 1);
  }
  EXPECT_EQ(CountLines(LogType::Error, "no UIController to open the shop on"), 1);
  EXPECT_TRUE(Metrics().empty()) << "no analytics without the run's values";
  // PauseRun and Resume both ran without a player, and time must still be running again
  // afterwards.
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_FALSE(controller.RunActive());
}

TEST_F(GameControllerTest, TheGameScenesSplashPanelHidesItselfAndShowsTheMainMenu) {
  RunFixture::PutProfile(DataDir(), RunFixture::NoTutorialProfile());
  Boot();
  ASSERT_TRUE(engine->LoadScene("scene"));
  engine::SceneObject& top = SwapUIRoot({"MainMenu", "Splash"});
  engine::SceneObject& splash = top.GetTransform().Find("Splash")->Owner();
  auto& screens = splash.AddComponent<SplashScreens>();
  WakeUIRoot(top);
  Steps(2);
  UIController& ui = *UIController::Instance();
  // The menu is closed and the splash opened by hand, so the opposite state below can only come
  // from SplashScreensComplete, which is called directly instead of waiting for the screens to
  // play.
  ui.DisplayPanel("MainMenu", false);
  ui.DisplayPanel("Splash", true);
  screens.SplashScreensComplete();
  EXPECT_FALSE(ui.PanelIsOpen("Splash"));
  EXPECT_TRUE(ui.PanelIsOpen("MainMenu"));

  // Anywhere else it tells the preload controller, and without one it says so.
  engine->AddScene("elsewhere", [](engine::Engine&) {});
  // The new scene is built empty, so it brings no preload controller. The panels and the UI
  // controller from above belong to the scene that was left and are not used again.
  ASSERT_TRUE(engine->LoadScene("elsewhere"));
  engine->CreateObject("Stray").AddComponent<SplashScreens>().SplashScreensComplete();
  EXPECT_EQ(CountLines(LogType::Error, "there is no Preloader"), 1);
}

}  // namespace
