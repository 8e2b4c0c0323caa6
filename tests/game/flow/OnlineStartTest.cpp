// The shipped start against the local stand-in back end: the run controller follows the
// primary link, the catalogue comes through the back end once the link is up, and the clock
// takes the server's offset.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "game/flow/GameController.h"
#include "game/online/client/ConnectivityMonitor.h"
#include "game/online/client/DuskNetTime.h"
#include "game/online/dusknet/DuskNetterDefinitions.h"
#include "game/online/dusknet/DuskNetterManager.h"
#include "game/profile/store/StoreFrontManager.h"
#include "game/ui/UIController.h"
#include "game/ui/connectivity/UIConnectivityBridge.h"
#include "tests/game/flow/FlowTestSupport.h"
#include "tools/backend/Backend.h"

namespace {

using namespace flow_test;
using namespace std::chrono_literals;

class OnlineStartTest : public FlowTest {
 protected:
  void StartOnline() {
    Boot();
    engine::HttpClient& http = engine->Service<engine::HttpClient>();
    http.SetAllowedHosts({"127.0.0.1"});
    http.SetTotalTimeoutMs(1000);
    auto definitions = std::make_unique<DuskNetterDefinitions>();
    definitions->DuskNetters.emplace_back();
    definitions->DuskNetters.back().Name = "Main";
    definitions->DuskNetters.back().DevSeedAddresses = {server.Address(0)};
    definitions->DuskNetters.back().LiveSeedAddresses = {server.Address(0)};
    DuskNetterDefinitions::SetInMemory(std::move(definitions));
    ASSERT_TRUE(engine->LoadScene("preload"));
    for (int i = 0; i < 600 && engine->SceneName() != "scene"; ++i) engine->Step();
    ASSERT_EQ(engine->SceneName(), "scene");
    // The game scene's first frame: its behaviours have run once, whatever the link did
    // during the load.
    engine->Step();
  }

  // Paced frames, bounded in frames and wall time.
  bool StepUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    for (int i = 0; i < 5000 && !condition(); ++i) {
      if (std::chrono::steady_clock::now() > deadline) break;
      engine->Step();
      std::this_thread::sleep_for(1ms);
    }
    return condition();
  }

  int Installs() const { return CountLines("SetStoreFrontData called with store fronts:"); }

  backend::Backend server{1};
};

TEST_F(OnlineStartTest, TheFirstHeartbeatBringsThePrimaryLinkUpAndTheCatalogueComesThroughIt) {
  server.SetDateTimeOffsetMs(3'600'000);
  StartOnline();
  std::shared_ptr<ConnectivityMonitor::DuskNetterLink> link = ConnectivityMonitor::Primary();
  ASSERT_NE(link, nullptr);
  ASSERT_TRUE(StepUntil([&] { return link->CurrentlyOnline(); }));
  EXPECT_EQ(CountLines("CONNECTION: Found, calling cached store data."), 1);
  ASSERT_TRUE(StepUntil([&] { return Installs() >= 2; }));
  EXPECT_TRUE(StoreFrontManager::StoreFrontsReady());
  bool fetched = false;
  for (const auto& request : server.ApiRequests())
    fetched =
        fetched || request.plainBody.find("Store.Cache.GetStoreDataVersion\"") != std::string::npos;
  EXPECT_TRUE(fetched);

  // HasInternet follows the link once the game is not offline.
  GameController& controller = *GameController::Instance();
  controller.OfflineGame = false;
  EXPECT_TRUE(controller.HasInternet());
  link->_CurrentlyOnline = ConnectivityMonitor::DuskNetterLink::LinkState::Offline;
  EXPECT_FALSE(controller.HasInternet());

  // The store's windows and the menu's stamps read the corrected clock.
  const int64_t device = engine->GetClock().UtcNowMs();
  const int64_t corrected = DuskNetTime::DateTimeToEpoch(DuskNetTime::UtcNow(), true);
  EXPECT_GE(corrected - device, 3'590'000);
  EXPECT_LT(corrected - device, 3'620'000);

  // Every online-only button the scene names is a managed button of the UI root.
  ASSERT_TRUE(UIConnectivityBridge::Instance());
  EXPECT_FALSE(UIConnectivityBridge::Instance()->Enabled()) << "subscribed and at rest";
  for (const std::string& name : UIConnectivityBridge::Instance()->OnlineOnlyButtons)
    EXPECT_TRUE(UIController::Instance()->GetButton(name)) << name;
}

TEST_F(OnlineStartTest, WithEveryNodeRefusingTheLinkStaysOfflineOnTheLocalCatalogue) {
  server.SetMode(0, {backend::Mode::Refuse});
  StartOnline();
  std::shared_ptr<ConnectivityMonitor::DuskNetterLink> link = ConnectivityMonitor::Primary();
  ASSERT_NE(link, nullptr);
  ASSERT_TRUE(
      StepUntil([&] { return CountLines("[Connectivity] Connection is still down.") > 0; }));
  EXPECT_FALSE(link->CurrentlyOnline());
  EXPECT_EQ(CountLines("CONNECTION: Found"), 0);
  EXPECT_EQ(Installs(), 1);
  EXPECT_TRUE(StoreFrontManager::GetStoreFront("Characters"));
}

TEST_F(OnlineStartTest, TheBridgeSwitchesEachNamedButtonsColliderOnUpAndDown) {
  Boot();
  auto& object = engine->CreateObject("ManagedLeaderboardButton");
  object.AddComponent<engine::BoxCollider>();
  engine::Button& button = object.AddComponent<engine::Button>();
  engine::BoxCollider* collider = object.GetComponent<engine::BoxCollider>();
  UIConnectivityBridge::EnableButton(button, false);
  EXPECT_FALSE(collider->Enabled());
  EXPECT_TRUE(object.ActiveInHierarchy());
  UIConnectivityBridge::EnableButton(button, true);
  EXPECT_TRUE(collider->Enabled());

  // The bridge waits for the back-end client, then takes its primary link.
  auto& bridge = engine->CreateObject("Bridge").AddComponent<UIConnectivityBridge>();
  bridge.OnlineOnlyButtons = {"ManagedNoSuchButton"};
  engine->Step();
  EXPECT_TRUE(bridge.Enabled());
  DuskNetterManager::Instance();
  auto link = std::make_shared<FakeLink>();
  ConnectivityMonitor::SetPrimary(link);
  engine->Step();
  EXPECT_FALSE(bridge.Enabled());
  link->Up(nullptr);
  EXPECT_EQ(CountLines(engine::LogType::Error,
                       "[Connectivity] Error while attempting to enable button. No such Managed "
                       "button 'ManagedNoSuchButton'."),
            1);
  link->Down();
  EXPECT_EQ(CountLines(engine::LogType::Error,
                       "[Connectivity] Error while attempting to disable button. No such Managed "
                       "button 'ManagedNoSuchButton'."),
            1);
}

}  // namespace
