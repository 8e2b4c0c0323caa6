// The shipped game scene's menu widgets, booted through the preload scene: the online-only
// buttons of the main menu and the results hide while the link is down and show once it is up,
// the double-coins button shows only while its video placement is ready, and the ladder's
// button flashes while a ladder video is there.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/platform/AdvertStandIn.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UISprite.h"
#include "game/flow/GameController.h"
#include "game/ui/connectivity/UIConnectivityBridge.h"
#include "game/ui/menu/MenuWidgets.h"
#include "tests/game/flow/FlowTestSupport.h"

namespace {

using namespace flow_test;

class ShippedWidgetsTest : public FlowTest {
 protected:
  void StartOffline() {
    Boot();
    ConnectivityMonitor::SetPrimary(link);
    ASSERT_TRUE(engine->LoadScene("preload"));
    for (int i = 0; i < 600 && engine->SceneName() != "scene"; ++i) engine->Step();
    ASSERT_EQ(engine->SceneName(), "scene");
    Steps(5);
    ASSERT_TRUE(GameController::Instance());
    // The shipped controller counts as online whatever the link says; these checks follow it.
    GameController::Instance()->OfflineGame = false;
  }

  engine::SceneObject& Ui(std::string_view path) {
    engine::Transform* found = engine->Find("UI Root")->GetTransform().Find(path);
    EXPECT_NE(found, nullptr) << path;
    return found->Owner();
  }

  // Both advert stand-ins of the shipped priority list answer alike for videos.
  void Videos(bool available) {
    for (const char* name : {"StandInA", "StandInB"})
      engine->Service<engine::AdvertStandIns>().Get(name).SetAvailable(
          engine::AdvertKind::RewardedVideo, available);
  }

  // More than one pass of every widget (the slowest passes every 2 s).
  void Passes() { Steps(150); }

  std::shared_ptr<FakeLink> link = std::make_shared<FakeLink>();
};

TEST_F(ShippedWidgetsTest, OnlineOnlyButtonsFollowTheLinkOnTheMenuAndTheResults) {
  StartOffline();
  const char* const online[] = {
      "MainMenu/ManagedLeaderboardsButton", "MainMenu/ManagedAchievementsButton",
      "GameOverPanel/ManagedGameOverAchievements", "GameOverPanel/ManagedGameOverLeaderboards"};
  const char* const always[] = {"MainMenu/PlayButton", "MainMenu/SettingsButton",
                                "GameOverPanel/Replay", "GameOverPanel/Back"};
  // The objects hidden offline are the buttons whose touches the connectivity bridge switches.
  std::vector<std::string> hidden;
  for (const char* panel : {"MainMenu", "GameOverPanel"}) {
    auto* widget = Ui(panel).GetComponent<DisableWithoutInternet>();
    ASSERT_NE(widget, nullptr) << panel;
    for (const auto& object : widget->m_DisableObjects) hidden.push_back(object->Name());
  }
  ASSERT_TRUE(UIConnectivityBridge::Instance());
  std::vector<std::string> bridged = UIConnectivityBridge::Instance()->OnlineOnlyButtons;
  std::sort(hidden.begin(), hidden.end());
  std::sort(bridged.begin(), bridged.end());
  EXPECT_EQ(hidden, bridged);

  Ui("GameOverPanel").SetActive(true);
  for (bool up : {false, true, false}) {
    SCOPED_TRACE(up ? "link up" : "link down");
    if (up)
      link->Up(nullptr);
    else
      link->Down();
    Passes();
    for (const char* path : online) EXPECT_EQ(Ui(path).ActiveSelf(), up) << path;
    for (const char* path : always) EXPECT_TRUE(Ui(path).ActiveSelf()) << path;
  }

  // A hidden panel's widget waits: the menu's buttons keep their state until it shows again.
  Ui("MainMenu").SetActive(false);
  link->Up(nullptr);
  Passes();
  EXPECT_FALSE(Ui("MainMenu/ManagedLeaderboardsButton").ActiveSelf());
  Ui("MainMenu").SetActive(true);
  engine->Step();
  EXPECT_TRUE(Ui("MainMenu/ManagedLeaderboardsButton").ActiveSelf());
}

TEST_F(ShippedWidgetsTest, AdvertButtonsFollowTheirPlacementsVideos) {
  StartOffline();
  link->Up(nullptr);
  Ui("GameOverPanel").SetActive(true);
  engine::SceneObject& doubleCoins = Ui("GameOverPanel/DoubleCoins");
  engine::SceneObject& ladder = Ui("MainMenu/WaterfallButton");
  auto* flash = ladder.GetComponent<FlashIfVideoAvailable>();
  ASSERT_NE(flash, nullptr);
  ASSERT_TRUE(flash->m_Tween);
  ASSERT_TRUE(flash->m_SpriteTarget);
  EXPECT_EQ(flash->_videoSector, PelkAdverts::AdSector::WATERFALL);

  for (bool ready : {true, false, true}) {
    SCOPED_TRACE(ready ? "videos ready" : "no video");
    Videos(ready);
    Passes();
    EXPECT_EQ(doubleCoins.ActiveSelf(), ready);
    EXPECT_EQ(flash->m_Tween->Enabled(), ready);
    EXPECT_TRUE(ladder.ActiveSelf()) << "the ladder's button only flashes";
    if (!ready) {
      EXPECT_FLOAT_EQ(flash->m_SpriteTarget->Alpha(), 1) << "at rest at full alpha";
    }
  }
}

}  // namespace
