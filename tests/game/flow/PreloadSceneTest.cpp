// The start-up through the real scene loader: the preload scene's two steps in either order
// load the game scene once, the manager container survives the load and the preload scene
// does not, the catalogue is installed at start and again on every link change, and the
// shipped start reaches the main menu with the one start-up error line only.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/Platform.h"
#include "game/flow/GameController.h"
#include "game/flow/PreloadSceneController.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/online/notifications/NotificationManager.h"
#include "game/online/platform/DAchievementManager.h"
#include "game/online/platform/MetricsManager.h"
#include "game/profile/User.h"
#include "game/profile/store/StoreFrontManager.h"
#include "game/ui/UIController.h"
#include "tests/game/flow/FlowTestSupport.h"
#include "tests/game/online/client/FakeNetter.h"

namespace {

using namespace flow_test;
using DuskNetClient::Store::Cache::GetStoreDataVersion;
using DuskNetClient::Store::Cache::GetStoreDataVersionResponse;
using DuskNetClient::Store::Core::GetStoreFronts;
using DuskNetClient::Store::Core::GetStoreFrontsResponse;
using DuskNetClient::Store::Core::StoreFront;

class PreloadSceneTest : public FlowTest {
 protected:
  // The preload scene, with the game scene replaced by a counted empty one.
  PreloadSceneController& BootCounted() {
    Boot();
    engine->AddScene("scene", [this](engine::Engine&) { ++sceneLoads; });
    EXPECT_TRUE(engine->LoadScene("preload"));
    engine::SceneObject* preloader = engine->Find("Preloader");
    EXPECT_TRUE(preloader);
    return *preloader->GetComponent<PreloadSceneController>();
  }

  // Steps until the game scene is the current one.
  int StepIntoGameScene(int limit = 600) {
    int frames = 0;
    while (engine->SceneName() != "scene" && frames < limit) {
      engine->Step();
      ++frames;
    }
    EXPECT_EQ(engine->SceneName(), "scene");
    return frames;
  }

  int sceneLoads = 0;
};

TEST_F(PreloadSceneTest, EitherStepEndingSecondLoadsTheGameSceneOnceAfterBoth) {
  // The splash lasts 1.5 s against the bar's 0.5 s; shortened, it ends first.
  for (bool splashFirst : {false, true}) {
    SCOPED_TRACE(splashFirst ? "splash first" : "bar first");
    sceneLoads = 0;
    PreloadSceneController& preload = BootCounted();
    if (splashFirst) preload.m_SplashTween->SetDuration(0.1f);
    engine::Ref<PreloadSceneController> alive(&preload);
    bool splashSeenFirst = false, barSeenFirst = false;
    while (alive && engine->FrameCount() < 600) {
      engine->Step();
      if (!alive) break;
      EXPECT_EQ(sceneLoads, 0) << "loaded before both steps ended";
      if (preload.m_SplashComplete && !preload.m_BundlesComplete) splashSeenFirst = true;
      if (preload.m_BundlesComplete && !preload.m_SplashComplete) barSeenFirst = true;
    }
    EXPECT_FALSE(alive) << "the load replaces the preload scene";
    EXPECT_EQ(sceneLoads, 1);
    EXPECT_EQ(splashSeenFirst, splashFirst);
    EXPECT_EQ(barSeenFirst, !splashFirst);
    // The bar took its half second of real time at least.
    EXPECT_GE(engine->FrameCount(), 30);
    EXPECT_EQ(Device().GetInt("HasLoadedBefore"), 1);
  }
}

TEST_F(PreloadSceneTest, ABothDoneHandlerCalledAgainDoesNotLoadTheSceneAgain) {
  PreloadSceneController& preload = BootCounted();
  // Kept across the load, the controller can be reached after it.
  engine->KeepAcrossLoads(preload.Owner());
  engine::Ref<PreloadSceneController> alive(&preload);
  for (int i = 0; i < 300 && sceneLoads == 0; ++i) engine->Step();
  ASSERT_EQ(sceneLoads, 1);
  ASSERT_TRUE(alive);
  preload.BundlesComplete();
  preload.SpashScreenComplete();
  EXPECT_EQ(sceneLoads, 1);
}

TEST_F(PreloadSceneTest, TheShippedStartReachesTheMainMenuOnTheLocalCatalogue) {
  Boot();
  ASSERT_TRUE(engine->LoadScene("preload"));
  EXPECT_TRUE(engine->Find("LoadingDisplay") == nullptr) << "the display waits for the start";
  StepIntoGameScene();
  // The container's managers came along; the preload scene did not.
  EXPECT_EQ(engine->Find("Preloader"), nullptr);
  // The console found is the game scene's own (it forwards to the engine log).
  ASSERT_NE(engine->Find("Skywisp"), nullptr);
  ASSERT_NE(engine->Find("Skywisp")->GetComponent<Skywisp>(), nullptr);
  EXPECT_TRUE(engine->Find("Skywisp")->GetComponent<Skywisp>()->m_ForceToConsole);
  ASSERT_NE(engine->Find("Managers"), nullptr);
  engine::Ref<GameController> controller = GameController::Instance();
  ASSERT_TRUE(controller);
  EXPECT_EQ(&controller->Owner().GetTransform().Parent()->Owner(), engine->Find("Managers"));
  EXPECT_TRUE(AudioManager::Instance());
  EXPECT_TRUE(User::Instance());
  EXPECT_TRUE(MetricsManager::Instance());
  ASSERT_TRUE(DAchievementManager::Instance());
  EXPECT_EQ(DAchievementManager::Instance()->m_Achievements.size(), 16u);
  EXPECT_EQ(engine::Time::TargetFrameRate(), controller->m_TargetFrameRate);
  EXPECT_EQ(engine->Service<engine::Application>().QualityLevel(), 2);

  Steps(5);
  ASSERT_TRUE(UIController::Instance());
  EXPECT_TRUE(UIController::Instance()->PanelIsOpen("MainMenu"));
  EXPECT_EQ(CountLines("[UI]DisplayPanel MainMenu = True"), 1);
  // Installed once at start from the local copies, with no link at all.
  EXPECT_TRUE(StoreFrontManager::StoreFrontsReady());
  EXPECT_TRUE(StoreFrontManager::GetStoreFront("Characters"));
  EXPECT_EQ(CountLines("SetStoreFrontData called with store fronts:"), 1);
  EXPECT_TRUE(controller->OfflineGame);
  EXPECT_TRUE(controller->HasInternet());
  EXPECT_TRUE(controller->DuskNetter());
  // The errors of every offline start: the primary link made offline, and the netter's first
  // requests (the version lookup, the generic configuration and the cross-promotion document)
  // refused; the offline heartbeat makes no request. Besides them the menu's figure names the
  // template it loads.
  std::vector<std::string> errors = Errors();
  EXPECT_EQ(std::erase(errors, "MenuAnims/char_pelk"), 1u);
  EXPECT_EQ(std::erase(errors, "[CrossPromoPopup]refused: host 127.0.0.1 is not on the allow-list"),
            1u);
  ASSERT_EQ(errors.size(), 7u) << [&] {
    std::string all;
    for (auto& e : errors) all += e + "\n";
    return all;
  }();
  EXPECT_EQ(errors[0], "PRIMARY CHECK");
  EXPECT_EQ(errors[1], "SET PRIMARY NODE TO OFFLINE MODE");
  EXPECT_EQ(errors[2], "DELAYED INIT ON GAMECONTROLLER SETTING CONENCTION LOST");
  EXPECT_EQ(errors[3], "[DuskNet] Could not get required client version from dusknet!");
  for (size_t i = 4; i < errors.size(); ++i)
    EXPECT_NE(errors[i].find("is not on the allow-list"), std::string::npos) << errors[i];
}

TEST_F(PreloadSceneTest, EveryLinkChangeInstallsTheCatalogueAgain) {
  Boot();
  auto link = std::make_shared<FakeLink>();
  ConnectivityMonitor::SetPrimary(link);
  auto netter = FakeNetter::Make(*engine);
  RunControllerNetter::Set(netter);
  ASSERT_TRUE(engine->LoadScene("preload"));
  StepIntoGameScene();
  Steps(2);
  ASSERT_EQ(CountLines("SetStoreFrontData called with store fronts:"), 1);

  // Down: the local copy, within the call.
  link->Down();
  EXPECT_EQ(CountLines("SetStoreFrontData called with store fronts:"), 2);

  // Up: through the netter whose link came up, the version, then the fronts, answered on later
  // frames and installed when they arrive.
  auto upNetter = FakeNetter::Make(*engine);
  upNetter->Reply<GetStoreDataVersion>([] {
    auto v = std::make_shared<GetStoreDataVersionResponse>();
    v->RevisionNumber = 99;
    v->CriticalVersion = 1;
    return v;
  });
  upNetter->Reply<GetStoreFronts>([] {
    auto response = std::make_shared<GetStoreFrontsResponse>();
    auto front = std::make_shared<StoreFront>();
    front->Name = "Fresh";
    response->StoreFronts = std::vector<std::shared_ptr<StoreFront>>{front};
    return response;
  });
  // With notifications on, the push registration reaches the device 10 s of game time after
  // the link came up.
  ASSERT_TRUE(NotificationManager::Instance());
  NotificationManager::Instance()->EnableLocalNotifications();
  const auto& registrations = engine->Service<engine::LocalNotifications>().Registrations();
  const double upAt = engine::Time::GameTimeDouble();
  link->Up(upNetter);
  EXPECT_EQ(CountLines("CONNECTION: Found, calling cached store data."), 1);
  EXPECT_EQ(CountLines("SetStoreFrontData called with store fronts:"), 2) << "not yet";
  Steps(4);
  EXPECT_EQ(CountLines("SetStoreFrontData called with store fronts:"), 3);
  int oneFront = 0;
  for (const engine::LogLine& l : lines)
    if (l.text == "SetStoreFrontData called with store fronts: 1") ++oneFront;
  EXPECT_EQ(oneFront, 1) << "the answer's one front";
  EXPECT_TRUE(StoreFrontManager::GetStoreFront("Fresh"));
  EXPECT_EQ(upNetter->Count<GetStoreFronts>(), 1);
  EXPECT_EQ(netter->Count<GetStoreFronts>(), 0);
  EXPECT_FALSE(StoreFrontManager::GetStoreFront("Characters"));
  EXPECT_TRUE(registrations.empty());
  for (int i = 0; i < 900 && registrations.empty(); ++i) engine->Step();
  ASSERT_EQ(registrations.size(), 1u);
  EXPECT_GE(engine::Time::GameTimeDouble() - upAt, 10);
  EXPECT_LT(engine::Time::GameTimeDouble() - upAt, 10.1);
  EXPECT_EQ(registrations, std::vector<std::string>{"PushNotifications with the back-end client"});

  // HasInternet follows the link only once the game is not offline.
  GameController& controller = *GameController::Instance();
  controller.OfflineGame = false;
  EXPECT_TRUE(controller.HasInternet());
  link->online = false;
  EXPECT_FALSE(controller.HasInternet());
  ConnectivityMonitor::SetPrimary(nullptr);
  EXPECT_FALSE(controller.HasInternet());
}

TEST_F(PreloadSceneTest, TheOldExpansionFileIsDeletedOnlyWhenItIsAPlainFile) {
  // The composed path: <storage>/Android/obb/<package>/main.<version>.<package>.obb.
  struct Case {
    const char* name;
    const char* package;
    int version;
    // 0 a regular file, 1 a link to a file outside, 2 a directory, 3 nothing.
    int kind;
    bool deleted;
  };
  const Case cases[] = {
      {"a regular file", "com.pelk.game", 28, 0, true},
      {"a link to another file", "com.pelk.game", 28, 1, false},
      {"a directory", "com.pelk.game", 28, 2, false},
      {"no file", "com.pelk.game", 28, 3, false},
      {"a package name that climbs", "..", 28, 0, false},
      {"a package name with a slash", "com/pelk", 28, 0, false},
      {"no version code", "com.pelk.game", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sceneLoads = 0;
    Boot();
    engine->AddScene("scene", [this](engine::Engine&) { ++sceneLoads; });
    const fs::path storage = root / "storage";
    fs::remove_all(storage);
    auto& platform = engine->Service<engine::Platform>();
    platform.SetExternalStoragePath(storage);
    platform.SetPackageName(c.package);
    platform.SetVersionCode(c.version);
    // Where the file would be for a sound name; a bad name writes it at the good place.
    const std::string package = c.version > 0 && c.package[0] != '.' &&
                                        std::string(c.package).find('/') == std::string::npos
                                    ? c.package
                                    : "com.pelk.game";
    const fs::path folder = storage / "Android" / "obb" / package;
    const fs::path file = folder / ("main." + std::to_string(c.version > 0 ? c.version : 28) + "." +
                                    package + ".obb");
    const fs::path outside = root / "outside.obb";
    fs::create_directories(folder);
    std::ofstream(outside) << "keep";
    if (c.kind == 0) std::ofstream(file) << "obb";
    if (c.kind == 1) fs::create_symlink(outside, file);
    if (c.kind == 2) fs::create_directories(file);
    ASSERT_TRUE(engine->LoadScene("preload"));
    Steps(2);
    EXPECT_EQ(!fs::exists(fs::symlink_status(file)), c.deleted || c.kind == 3);
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_EQ(CountLines("OBB file already exists, proceeding as if download had completed."),
              c.deleted ? 1 : 0);
    // The start goes on whatever the file was.
    Steps(200);
    EXPECT_EQ(sceneLoads, 1);
  }
}

}  // namespace
