// The shipped game scene's online-only buttons: every button that opens a games-service screen
// (the leaderboards and achievements, on the main menu and on the results) is named on the
// connectivity bridge's list, every name there resolves to a managed button of the UI root, and
// the bridge turns exactly those off while the back end is down and on again when it is up.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "game/online/client/ConnectivityMonitor.h"
#include "game/online/dusknet/DuskNetterManager.h"
#include "game/ui/UIController.h"
#include "game/ui/connectivity/UIConnectivityBridge.h"
#include "tests/game/flow/FlowTestSupport.h"

namespace {

using namespace flow_test;

// The handlers whose screens need the back end's games service.
const std::set<std::string> kOnlineHandlers = {"LeaderboardsPressed", "AcheivementsPressed",
                                               "PressedGameCenter1", "PressedGameCenter2"};

class OnlineOnlyButtonsTest : public FlowTest {
 protected:
  void SetUp() override {
    Boot();
    ASSERT_TRUE(engine->LoadScene("scene"));
    engine->Step();
    ui = UIController::Instance();
    bridge = UIConnectivityBridge::Instance();
    ASSERT_TRUE(ui && bridge);
    engine::Transform* parent = ui->Owner().GetTransform().Parent();
    engine::SceneObject& top = parent ? parent->Owner() : ui->Owner();
    top.GetComponentsInChildren(buttons, true);
    ASSERT_FALSE(buttons.empty());
  }

  static bool OpensOnlineScreen(engine::Button& button) {
    const engine::UIHandlerList& list = button.ClickHandlers();
    for (size_t i = 0; i < list.Size(); ++i)
      if (kOnlineHandlers.count(list.At(i).method)) return true;
    return false;
  }

  bool Listed(const std::string& name) const {
    const auto& names = bridge->OnlineOnlyButtons;
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  static bool Touchable(engine::Button& button) {
    auto* collider = button.Owner().GetComponent<engine::BoxCollider>();
    return collider && collider->Enabled();
  }

  engine::Ref<UIController> ui;
  engine::Ref<UIConnectivityBridge> bridge;
  std::vector<engine::Button*> buttons;
};

TEST_F(OnlineOnlyButtonsTest, EveryGamesServiceButtonIsListedAndEveryListedNameResolves) {
  int online = 0;
  for (engine::Button* button : buttons) {
    if (!OpensOnlineScreen(*button)) continue;
    ++online;
    SCOPED_TRACE(button->Owner().Name());
    EXPECT_TRUE(Listed(button->Owner().Name()));
  }
  // The leaderboards and achievements of the main menu and of the results.
  EXPECT_EQ(online, 4);
  ASSERT_FALSE(bridge->OnlineOnlyButtons.empty());
  for (const std::string& name : bridge->OnlineOnlyButtons) {
    SCOPED_TRACE(name);
    engine::Ref<engine::Button> button = ui->GetButton(name);
    ASSERT_TRUE(button);
    EXPECT_TRUE(OpensOnlineScreen(*button.Get()));
    EXPECT_TRUE(button->Owner().GetComponent<engine::BoxCollider>());
  }
}

TEST_F(OnlineOnlyButtonsTest, TheLinkTurnsOnlyTheListedButtonsOffAndOnAgain) {
  DuskNetterManager::Instance();
  auto link = std::make_shared<FakeLink>();
  ConnectivityMonitor::SetPrimary(link);
  engine->Step();
  std::vector<engine::Button*> others;
  for (engine::Button* button : buttons)
    if (!Listed(button->Owner().Name()) && Touchable(*button)) others.push_back(button);
  ASSERT_FALSE(others.empty());

  link->Down();
  for (const std::string& name : bridge->OnlineOnlyButtons)
    EXPECT_FALSE(Touchable(*ui->GetButton(name).Get())) << name;
  for (engine::Button* button : others) EXPECT_TRUE(Touchable(*button)) << button->Owner().Name();
  link->Up(nullptr);
  for (const std::string& name : bridge->OnlineOnlyButtons)
    EXPECT_TRUE(Touchable(*ui->GetButton(name).Get())) << name;
  EXPECT_EQ(CountLines("No such Managed button"), 0);
}

}  // namespace
