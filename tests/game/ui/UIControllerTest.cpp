// The registry on small trees: which panels and widgets the UI root keeps,
// which it hides, what it logs, and what DisablePanelCallback closes.

#include "game/ui/UIController.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClippingPanel.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/UIService.h"
#include "game/foundation/base/Generic.h"
#include "game/ui/ClickBlocker.h"
#include "tests/game/ui/UITree.h"

namespace {

using engine::LogType;
using ui_testing::UITreeTest;

// Builds small trees under the UI root, wakes them and checks what the controller's scan recorded.
// The scan files panels by object name and hides them, and files widgets whose names start with
// "Managed" in a separate map for each kind without hiding them. Lookups, DisplayPanel and
// PanelIsOpen then work from those maps, so an object has to be in place before Wake to be found.
// The later tests cover how the click blocker wakes, a root that carries the controller itself,
// and closing a panel from a signal raised inside it.
class UIControllerTest : public UITreeTest {};

TEST_F(UIControllerTest, EveryScreenPanelIsRegisteredAndHiddenButIgnoredAndClippingOnes) {
  engine::SceneObject& shop = MakePanel("Shop");
  engine::SceneObject& tab = MakePanel("Tab", &shop);
  engine::SceneObject& ignored = MakePanel("Overlay");
  // The tag keeps a panel out of the registry altogether: it can't be looked up, shown by name or
  // hidden. The two tagged panels start in opposite states to show that the scan changes neither.
  ignored.SetTag("IgnorePanel");
  engine::SceneObject& hiddenIgnored = MakePanel("Hint", nullptr, false);
  hiddenIgnored.SetTag("IgnorePanel");
  engine::SceneObject& list = MakeObject("List", &tab);
  list.AddComponent<engine::ClippingPanel>();
  // Already off when the scan runs, so finding it shows that the scan visits inactive objects as
  // well.
  engine::SceneObject& later = MakePanel("Later", &shop, false);  // inactive at wake
  Wake();

  for (const char* name : {"Shop", "Tab", "Later"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(controller->GetPanel(name));
    EXPECT_FALSE(controller->PanelIsOpen(name));
  }
  EXPECT_FALSE(shop.ActiveSelf());
  EXPECT_FALSE(tab.ActiveSelf());
  EXPECT_FALSE(later.ActiveSelf());
  // Ignored panels and the scroll view's clipping panel keep their state.
  EXPECT_TRUE(ignored.ActiveSelf());
  EXPECT_FALSE(hiddenIgnored.ActiveSelf());
  EXPECT_TRUE(list.ActiveSelf());
  for (const char* name : {"Overlay", "Hint", "List", "Controller", "UI Root", "Missing"})
    EXPECT_FALSE(controller->GetPanel(name)) << name;

  // Only registered names show, hide and log.
  lines.clear();
  // An unregistered name returns false, leaves the object alone and logs nothing, even when the
  // object exists and the call asks for the state it already has.
  EXPECT_FALSE(controller->DisplayPanel("Overlay", false));
  EXPECT_FALSE(controller->DisplayPanel("Hint", true));
  EXPECT_TRUE(ignored.ActiveSelf());
  EXPECT_FALSE(hiddenIgnored.ActiveSelf());
  EXPECT_TRUE(lines.empty());

  EXPECT_TRUE(controller->DisplayPanel("Tab", true));
  EXPECT_TRUE(tab.ActiveSelf());
  // DisplayPanel sets the tab's own active flag, while PanelIsOpen also needs its parents active.
  // Opening Shop below therefore makes Tab read open without another call for Tab.
  EXPECT_FALSE(controller->PanelIsOpen("Tab")) << "a tab inside a hidden shop reads closed";
  controller->DisplayPanel("Shop", true);
  EXPECT_TRUE(controller->PanelIsOpen("Tab"));
  EXPECT_EQ(CountLines(LogType::Info, "[UI]DisplayPanel Tab = True"), 1);
  EXPECT_EQ(CountLines(LogType::Info, "[UI]DisplayPanel Shop = True"), 1);
  controller->DisplayPanel("Shop", false);
  EXPECT_EQ(CountLines(LogType::Info, "[UI]DisplayPanel Shop = False"), 1);
}

// "Menus" is created before the second panel, so the scan meets the nested Settings first and
// keeps it. The second one is not registered and so not hidden either: it stays on screen, and the
// error with both paths is the sign of the clash.
TEST_F(UIControllerTest, OfTwoSameNamedPanelsTheFirstIsKeptAndOneErrorNamesBoth) {
  engine::SceneObject& menus = MakeObject("Menus");
  engine::SceneObject& first = MakePanel("Settings", &menus);
  engine::SceneObject& second = MakePanel("Settings");
  // Two panel components on one object are one registration.
  first.AddComponent<engine::Panel>();
  Wake();

  EXPECT_EQ(&controller->GetPanel("Settings")->Owner(), &first);
  EXPECT_FALSE(first.ActiveSelf());
  EXPECT_TRUE(second.ActiveSelf());
  ASSERT_EQ(CountLines(LogType::Error), 1);
  EXPECT_EQ(CountLines(LogType::Error, "Duplicate panel:Settings\nOriginal - " +
                                           Generic::SceneObjectPath(&first) + "\nDuplicate - " +
                                           Generic::SceneObjectPath(&second)),
            1);
  controller->DisplayPanel("Settings", true);
  EXPECT_TRUE(first.ActiveSelf());
}

// The prefix is matched with its case, so "OnlineButton" and "managedLower" are left out. Each
// kind has its own map, which is why one name can give both a button and a sprite without counting
// as a duplicate.
TEST_F(UIControllerTest, OnlyManagedWidgetsAreKeptByKindAndTheFirstOfANameWins) {
  engine::SceneObject& panel = MakePanel("Store");
  auto button = [&](const char* name, engine::SceneObject* parent) -> engine::Button& {
    engine::SceneObject& o = MakeObject(name, parent);
    o.AddComponent<engine::UISprite>();
    return o.AddComponent<engine::Button>();
  };
  engine::Button& online = button("ManagedOnlineButton", &panel);
  button("OnlineButton", &panel);
  button("managedLower", &panel);
  // An inactive parent, so its children show that the widget scan reaches into hidden branches.
  engine::SceneObject& hidden = MakeObject("Hidden", &panel, false);
  engine::Button& inHidden = button("ManagedInHidden", &hidden);
  engine::SceneObject& again = MakeObject("ManagedOnlineButton", &hidden);
  // Has a button but no sprite, unlike those made by the helper. The name therefore clashes in the
  // button map alone, and the test can expect exactly one error.
  again.AddComponent<engine::Button>();
  engine::SceneObject& label = MakeObject("ManagedTitle", &panel);
  label.AddComponent<engine::Label>();
  Wake();

  EXPECT_EQ(controller->GetButton("ManagedOnlineButton").Get(), &online);
  EXPECT_EQ(controller->GetButton("ManagedInHidden").Get(), &inHidden);
  EXPECT_FALSE(controller->GetButton("OnlineButton"));
  EXPECT_FALSE(controller->GetButton("managedLower"));
  EXPECT_FALSE(controller->GetButton("ManagedTitle"));
  EXPECT_TRUE(controller->GetLabel("ManagedTitle"));
  EXPECT_TRUE(controller->GetSprite("ManagedOnlineButton"));  // its sprite, in its own map
  EXPECT_FALSE(controller->GetTexture("ManagedOnlineButton"));
  EXPECT_TRUE(label.ActiveSelf()) << "widgets are not hidden";
  EXPECT_EQ(
      CountLines(LogType::Error, "(Button[])Duplicate Name = " + Generic::SceneObjectPath(&again) +
                                     "\nOriginal = " + Generic::SceneObjectPath(&online.Owner())),
      1);
  EXPECT_EQ(CountLines(LogType::Error), 1);
}

// The blocker has to wake even if the scene has it inactive, because Instance is set only through
// waking; after that it must be off in both cases.
TEST(UIControllerWake, TheClickBlockerWakesRegistersAndHides) {
  // As a scene file has it: after the UI root, active or not.
  for (bool activeInFile : {false, true}) {
    SCOPED_TRACE(activeInFile);
    engine::Engine e;
    e.AddScene("ui", [activeInFile](engine::Engine& s) {
      engine::SceneObject& root = s.CreateObject("UI Root");
      s.CreateObject("Controller", &root.GetTransform()).AddComponent<UIController>();
      s.CreateObject("ClickBlocker", &root.GetTransform(), activeInFile)
          .AddComponent<ClickBlocker>();
    });
    ASSERT_TRUE(e.LoadScene("ui"));
    ASSERT_TRUE(ClickBlocker::Instance());
    EXPECT_EQ(ClickBlocker::Instance()->Owner().Name(), "ClickBlocker");
    EXPECT_FALSE(ClickBlocker::Instance()->Owner().ActiveSelf());
  }
}

// The controller sits on the root and has no parent to start from, so it scans from its own
// object. The panel is still registered and hidden, at the cost of one logged error.
TEST(UIControllerWake, AUIRootAtTheTopScansFromItself) {
  engine::Engine e;
  std::vector<engine::LogLine> errors;
  e.Logs().Subscribe([&](const engine::LogLine& l) {
    if (l.type == LogType::Error) errors.push_back(l);
  });
  // Kept inactive while the panel and the controller are added, so that SetActive wakes the
  // controller with its whole tree in place.
  engine::SceneObject& root = e.CreateObject("UI Root", nullptr, false);
  engine::SceneObject& panel = e.CreateObject("MainMenu", &root.GetTransform());
  panel.AddComponent<engine::Panel>();
  UIController& ui = root.AddComponent<UIController>();
  root.SetActive(true);
  EXPECT_TRUE(ui.GetPanel("MainMenu"));
  EXPECT_FALSE(panel.ActiveSelf());
  EXPECT_EQ(errors.size(), 1u);
}

// DisablePanelCallback closes the screen panel around whatever signals, past
// the clipping panels of scroll views.
TEST_F(UIControllerTest, DisablePanelCallbackClosesTheScreenPanelAroundTheSignaller) {
  engine::SceneObject& shop = MakePanel("Shop");
  engine::SceneObject& view = MakeObject("ScrollView", &shop);
  view.AddComponent<engine::ClippingPanel>();
  engine::SceneObject& close = MakeObject("Close", &view);
  close.AddComponent<engine::UISprite>();
  close.AddComponent<engine::BoxCollider>();
  close.AddComponent<engine::Button>().ClickHandlers().Append(
      engine::UIHandler(controller, "DisablePanelCallback"));
  engine::SceneObject& popup = MakePanel("Popup");
  engine::SceneObject& bg = MakeObject("Background", &popup);
  engine::EventListener::Get(bg).ClickHandlers().Append(
      engine::UIHandler(controller, "DisablePanelCallback"));
  engine::SceneObject& banner = MakePanel("Banner");
  auto& tween = MakeObject("Slide", &banner).AddComponent<engine::TweenPosition>();
  tween.SetDuration(0.1f);
  tween.AddOnFinished(engine::UIHandler(controller, "DisablePanelCallback"));
  Wake();
  for (const char* name : {"Shop", "Popup", "Banner"}) controller->DisplayPanel(name, true);

  ASSERT_TRUE(engine::UI::PressByPath("UI Root/Shop/ScrollView/Close"));
  EXPECT_FALSE(shop.ActiveSelf());
  EXPECT_TRUE(view.ActiveSelf()) << "the clipping panel stays as it was";
  EXPECT_TRUE(popup.ActiveSelf());
  // Sends the click straight to the background object, which has an event listener but no button
  // to press by path.
  engine.Service<engine::UIService>().SendClick(bg);
  EXPECT_FALSE(popup.ActiveSelf());
  EXPECT_TRUE(banner.ActiveSelf());
  tween.PlayForward();
  // The tween lasts 0.1 seconds, six frames at 60 steps a second, so ten steps take it past its
  // end and let its finished handler close the banner.
  Steps(10);
  EXPECT_FALSE(banner.ActiveSelf());
  EXPECT_EQ(CountLines(LogType::Error), 0);
}

}  // namespace
