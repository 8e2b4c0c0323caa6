// Menus and popups on small UI trees: Show and BackPressed behind the
// curtain, the quit of a menu without a return menu, Escape, the message
// popup's callbacks and shows, and the click blocker's countdown.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/ui/ClickBlocker.h"
#include "game/ui/FadeableMenu.h"
#include "game/ui/MenuHooks.h"
#include "tests/game/ui/UITree.h"

// Drives menus, the message popup and the click blocker on small hand-built trees, mostly through
// the fixture's Steps, StepPastFade and StepPastPopup. A menu change goes behind the curtain: a
// fade to black, the swap of panels, then a fade back, so a full change takes two StepPastFade
// calls. A popup reverses its tween to leave and closes its panel when that tween ends, while its
// callback runs at once. Objects are built before Wake, because the registry scans them then, and
// the static MenuHooks must be cleared after each menu test.
class TestMenu : public FadeableMenu<TestMenu> {
 public:
  void OnBackPressed() override { ++backs; }
  // With menuName empty the menu goes by its object's name, here "Settings". A test sets it to
  // "Shop" to make the menu act as a tab that belongs to its shop.
  std::string MenuName() const override { return menuName.empty() ? Owner().Name() : menuName; }
  int backs = 0;
  std::string menuName;
};

namespace {

using engine::LogType;
using ui_testing::UITreeTest;

// The tree has a "mainmenu" panel with a "MainMenu" child, and a "Shop" panel with the "Settings"
// menu inside it. Settings therefore reads as open only while Shop is active too, which is why the
// tests display both.
class MenuTest : public UITreeTest {
 protected:
  MenuTest() {
    MakeCurtain();
    mainMenu = &MakePanel("mainmenu");
    MakeObject("MainMenu", mainMenu);  // where the main menu's component will sit
    shop = &MakePanel("Shop");
    engine::SceneObject& settings = MakePanel("Settings", shop);
    menu = &settings.AddComponent<TestMenu>();
    MakePopup();
    // Adds a suffix when the hook runs while a fade is still going, so comparing with the plain
    // name "MainMenu" checks both which object was passed and that the fade was over.
    MenuHooks::PostFadeInterstitial = [this](engine::SceneObject& o) {
      postFade.push_back(o.Name() + (fade->FadeInProgress() ? " during the fade" : ""));
    };
    Wake();
    StepPastFade();
  }
  // The hooks are static and their lambdas capture the fixture or a test's local, so leaving them
  // set would let a later test call into a dead object.
  ~MenuTest() override {
    MenuHooks::PostFadeInterstitial = nullptr;
    MenuHooks::OfferPopupIsOpen = nullptr;
  }

  bool QuitRequested() { return engine.Service<engine::Application>().QuitRequested(); }

  engine::SceneObject* mainMenu;
  engine::SceneObject* shop;
  TestMenu* menu;
  std::vector<std::string> postFade;
};

TEST_F(MenuTest, ShowAndBackToTheMainMenuInAnyCaseCallTheMainMenuAfterTheFade) {
  controller->DisplayPanel("mainmenu", true);
  controller->DisplayPanel("Shop", true);
  menu->Show("mainmenu");
  EXPECT_TRUE(mainMenu->ActiveSelf()) << "hidden only once the screen is black";
  StepPastFade();
  EXPECT_FALSE(mainMenu->ActiveSelf());
  EXPECT_TRUE(controller->PanelIsOpen("Settings"));
  // The first wait reached black and swapped the panels; this second one covers the fade back to
  // the game.
  StepPastFade();
  EXPECT_FALSE(Active("FadePanel/Overlay"));

  menu->BackPressed();
  EXPECT_EQ(menu->backs, 1);
  EXPECT_EQ(CountLines(LogType::Error, "menu_select"), 1);  // no audio manager here
  // Stops at the frame of the swap, with the screen still black, so the checks below see the new
  // panels before the main menu's hook has run.
  ASSERT_TRUE(StepUntil([&] { return mainMenu->ActiveSelf(); }, 60));
  EXPECT_FALSE(controller->PanelIsOpen("Settings"));
  EXPECT_TRUE(controller->PanelIsOpen("Shop")) << "the menu's name is its own";
  EXPECT_TRUE(postFade.empty());
  // The return menu that Show recorded is used up by going back. Left in place, it would keep a
  // later BackPressed from reaching the quit case.
  EXPECT_TRUE(menu->ReturnMenu().empty());
  StepPastFade();
  EXPECT_EQ(postFade, std::vector<std::string>{"MainMenu"});
  Steps(30);
  EXPECT_EQ(postFade.size(), 1u);
  EXPECT_FALSE(QuitRequested());
}

// The menu's name differs from its panel here, so going back closes both "Shop" and "Settings".
// The return goes to a panel other than the main menu, so the hook must stay silent even after
// both fades.
TEST_F(MenuTest, ATabClosesItsShopAndOnlyAMainMenuReturnCallsTheMainMenu) {
  menu->menuName = "Shop";
  controller->DisplayPanel("Shop", true);
  controller->DisplayPanel("Settings", true);
  menu->OverrideReturnMenu("MessagePopup");
  menu->BackPressed();
  StepPastFade();
  StepPastFade();
  EXPECT_FALSE(shop->ActiveSelf());
  EXPECT_FALSE(controller->PanelIsOpen("Settings"));
  EXPECT_TRUE(controller->PanelIsOpen("MessagePopup"));
  EXPECT_TRUE(postFade.empty());
}

// The parameter picks the way out: true presses Escape, false calls BackPressed directly. Both
// must end in the same quit.
class MenuQuitTest : public MenuTest, public ::testing::WithParamInterface<bool> {};

// Neither Show nor OverrideReturnMenu is called, so the return menu is empty and the black screen
// leads to a quit instead of another panel.
TEST_P(MenuQuitTest, LeavingWithNoReturnMenuQuits) {
  controller->DisplayPanel("Shop", true);
  controller->DisplayPanel("Settings", true);
  if (GetParam())
    PressEscape();
  else
    menu->BackPressed();
  EXPECT_FALSE(QuitRequested()) << "only once the screen is black";
  StepPastFade();
  EXPECT_TRUE(QuitRequested());
  EXPECT_FALSE(controller->PanelIsOpen("Settings"));
  EXPECT_FALSE(mainMenu->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(ByButtonOrEscape, MenuQuitTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Escape" : "BackButton"; });

// One Escape must act on one layer. The first goes to the popup and the menu's count stays 0; the
// second is held back by the offer hook, which reads offerOpen on each call; the third, with
// nothing in front, reaches the menu and makes the count 1.
TEST_F(MenuTest, EscapeWhileTheMessageOrOfferPopupIsOpenLeavesTheMenuAlone) {
  controller->DisplayPanel("Shop", true);
  controller->DisplayPanel("Settings", true);
  menu->OverrideReturnMenu("mainmenu");
  MessagePopup::ShowMessage("Notice", "Hello", "OK", {});
  StepPastPopup();
  PressEscape();
  EXPECT_EQ(menu->backs, 0) << "the menu waits while the popup hides";
  EXPECT_TRUE(popup->IsHiding());
  StepPastPopup();
  EXPECT_FALSE(controller->PanelIsOpen("MessagePopup"));

  bool offerOpen = true;
  MenuHooks::OfferPopupIsOpen = [&] { return offerOpen; };
  PressEscape();
  EXPECT_EQ(menu->backs, 0);
  offerOpen = false;
  PressEscape();
  EXPECT_EQ(menu->backs, 1);
}

class PopupTest : public UITreeTest {
 protected:
  PopupTest() {
    MakeCurtain();
    MakePopup();
    Wake();
    StepPastFade();
  }
  bool Shown() const { return controller->PanelIsOpen("MessagePopup"); }
  // Both conditions are needed: a tween that has run all the way out is finished as well, but it
  // no longer points forward.
  bool TweenedIn() const {
    return popup->m_PositionTweener->IsFinished() && popup->m_PositionTweener->IsForward();
  }
};

TEST_F(PopupTest, AShowMessageTweensInAndDismissTweensOutThenCallsBackAtOnce) {
  std::vector<std::string> calls;
  MessagePopup::ShowMessage("Notice", "Saved", "OK", [&] { calls.push_back("simple"); });
  EXPECT_TRUE(Shown());
  EXPECT_EQ(MessagePopup::Instance().Get(), popup);
  EXPECT_EQ(popup->m_MessageLabel->Text(), "Saved");
  EXPECT_TRUE(popup->m_SingleGroup->ActiveSelf());
  EXPECT_FALSE(popup->m_DoubleGroup->ActiveSelf());
  StepPastPopup();
  EXPECT_TRUE(TweenedIn());

  // The one button may be bound to either handler.
  popup->CancelCallback();
  EXPECT_EQ(calls, std::vector<std::string>{"simple"});
  EXPECT_TRUE(Shown()) << "still tweening out";
  StepPastPopup();
  EXPECT_FALSE(Shown());
  // The popup is already hidden and its callback spent, so this extra confirm must leave the count
  // at 1.
  popup->ConfirmCallback();
  EXPECT_EQ(calls.size(), 1u) << "a callback runs once";

  MessagePopup::ShowYesNoMessage("Buy?", "Sure", "Yes", "No",
                                 [&](bool yes) { calls.push_back(yes ? "yes" : "no"); });
  EXPECT_FALSE(popup->m_SingleGroup->ActiveSelf());
  EXPECT_TRUE(popup->m_DoubleGroup->ActiveSelf());
  EXPECT_EQ(popup->m_ConfirmLabel->Text(), "Yes");
  StepPastPopup();
  popup->CancelCallback();
  EXPECT_EQ(calls.back(), "no");
  StepPastPopup();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(CountLines(LogType::Error), 0);
}

// Shown again from the dismissed message's callback, or while it tweens
// out, the popup tweens back in and stays.
TEST_F(PopupTest, AMessageShownWhileThePopupTweensOutStaysVisible) {
  // Covers the two moments at which a second message can meet the first one's exit: inside the
  // first callback, which ConfirmCallback runs before it returns, or three frames into the tween
  // out.
  struct Case {
    const char* name;
    bool fromCallback;
    bool yesNo;
  };
  for (Case c : {Case{"from the callback", true, false}, Case{"mid-tween", false, false},
                 Case{"yes/no mid-tween", false, true}}) {
    SCOPED_TRACE(c.name);
    int secondCalls = 0;
    auto showSecond = [&] {
      if (c.yesNo)
        MessagePopup::ShowYesNoMessage("Second", "", "Yes", "No", [&](bool) { ++secondCalls; });
      else
        MessagePopup::ShowMessage("Second", "", "OK", [&] { ++secondCalls; });
    };
    MessagePopup::ShowMessage("First", "", "OK", [&] {
      if (c.fromCallback) showSecond();
    });
    StepPastPopup();
    popup->ConfirmCallback();
    if (!c.fromCallback) {
      Steps(3);
      showSecond();
    }
    StepPastPopup();
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(TweenedIn());
    EXPECT_EQ(popup->m_HeadingLabel->Text(), "Second");
    // The second callback must be neither run nor dropped by the first message's dismissal. The
    // count is 0 until the next confirm, then 1.
    EXPECT_EQ(secondCalls, 0);
    popup->ConfirmCallback();
    EXPECT_EQ(secondCalls, 1) << "the second message kept its callback";
    StepPastPopup();
    EXPECT_FALSE(Shown());
  }
}

// Escape takes the popup away without an answer: the callback is neither run nor cleared, yet
// OnTransitionOutComplete still fires. The second message then leaves by its button, which brings
// the hook's count to 2.
TEST_F(PopupTest, EscapeHidesThePopupAndKeepsItsCallback) {
  int calls = 0;
  MessagePopup::ShowMessage("Notice", "", "OK", [&] { ++calls; });
  StepPastPopup();
  int transitions = 0;
  popup->OnTransitionOutComplete = [&] { ++transitions; };
  PressEscape();
  StepPastPopup();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(popup->m_SimpleCallback);
  EXPECT_EQ(transitions, 1);
  MessagePopup::ShowMessage("Again", "", "OK", {});
  StepPastPopup();
  popup->ConfirmCallback();
  StepPastPopup();
  EXPECT_EQ(transitions, 2) << "the hook stays after use";
}

TEST(PopupConsole, TheConsoleFunctionShowsTheTestMessage) {
  engine::Engine e;
  // Created inactive and switched on once the component is attached, so it wakes fully built.
  engine::SceneObject& console = e.CreateObject("Skywisp", nullptr, false);
  console.AddComponent<Skywisp>();
  console.SetActive(true);
  engine::SceneObject& root = e.CreateObject("UI Root");
  engine::SceneObject& panel = e.CreateObject("MessagePopup", &root.GetTransform());
  panel.AddComponent<engine::Panel>();
  MessagePopup& message = panel.AddComponent<MessagePopup>();
  engine::SceneObject& text = e.CreateObject("Message", &panel.GetTransform());
  message.m_MessageLabel = &text.AddComponent<engine::Label>();
  // Added last, so the panel is already in the tree when the controller wakes, registers it and
  // hides it. The check for an inactive panel below relies on that.
  e.CreateObject("Controller", &root.GetTransform()).AddComponent<UIController>();
  Skywisp& wisp = *console.GetComponent<Skywisp>();
  ASSERT_TRUE(wisp.m_CustomFunctions);
  const int slot = Skywisp::kFunctionSlots - 1;
  EXPECT_EQ((*wisp.m_CustomFunctions)[slot].m_DisplayName, "Test Popup");
  EXPECT_FALSE(panel.ActiveSelf());
  wisp.RunFunction(slot);
  EXPECT_TRUE(panel.ActiveSelf());
  EXPECT_EQ(message.m_MessageLabel->Text(), "Testing message");
}

// With no UI root there is no registry to open the panel, so ShowMessage can only look for an
// active popup by name and fill in its labels. The inactive popup gives one error and keeps its
// empty heading; once active, it takes the text.
TEST(PopupWithoutRoot, ShowMessageSetsTheTextsOnlyAndFindsNoInactivePopup) {
  engine::Engine e;
  std::vector<std::string> errors;
  e.Logs().Subscribe([&](const engine::LogLine& l) {
    if (l.type == LogType::Error) errors.push_back(l.text);
  });
  engine::SceneObject& o = e.CreateObject("MessagePopup", nullptr, false);
  MessagePopup& p = o.AddComponent<MessagePopup>();
  p.m_HeadingLabel = &e.CreateObject("Heading", &o.GetTransform()).AddComponent<engine::Label>();
  MessagePopup::ShowMessage("Hidden", "", "OK", {});
  EXPECT_EQ(errors.size(), 1u) << "an inactive popup is not found without a UI root";
  EXPECT_EQ(p.m_HeadingLabel->Text(), "");
  // Active but not yet woken... and then woken: found by name, texts only.
  o.SetActive(true);
  MessagePopup::ShowMessage("Shown", "", "OK", {});
  EXPECT_EQ(p.m_HeadingLabel->Text(), "Shown");
  p.Hide();
  e.Step();
  e.Step();
  EXPECT_FALSE(o.ActiveSelf()) << "without tweens it goes the frame after Hide";
  EXPECT_EQ(errors.size(), 2u) << "one for the missing position tween";
}

// The popup sits at the top of the scene, outside the UI root, so the registry never learns its
// name. When the tween out ends, closing by name fails with one error and the popup switches off
// its own object.
TEST_F(UITreeTest, APopupWhoseNameIsNotRegisteredHidesItsOwnObject) {
  engine::SceneObject& stray = engine.CreateObject("MessagePopup", nullptr, false);
  MessagePopup& p = stray.AddComponent<MessagePopup>();
  p.m_PositionTweener = &stray.AddComponent<engine::TweenPosition>();
  p.m_PositionTweener->SetDuration(ui_testing::kPopupSeconds);
  Wake();
  stray.SetActive(true);
  StepPastPopup();
  p.Hide();
  StepPastPopup();
  EXPECT_FALSE(stray.ActiveSelf());
  EXPECT_EQ(CountLines(LogType::Error, "no panel of that name is registered"), 1);
}

// At 60 steps a second, 9 * 60 steps are nine seconds. Two such runs make eighteen, past the limit
// of ten, so the blocker is still up only if the second Show restarted the count. The last 62
// steps bring the time since that Show to 602 frames, just over ten seconds.
TEST_F(UITreeTest, TheClickBlockerHidesAfterTenUnscaledSecondsAtTimeScaleZero) {
  engine::SceneObject& blocker = MakeObject("ClickBlocker", nullptr, false);
  blocker.AddComponent<ClickBlocker>();
  Wake();
  EXPECT_FALSE(blocker.ActiveSelf());
  engine.GetTime().timeScale = 0;
  ClickBlocker::Show(true);
  EXPECT_TRUE(blocker.ActiveSelf());
  Steps(9 * 60);
  ClickBlocker::Show(true);  // shown again: the ten seconds start again
  Steps(9 * 60);
  EXPECT_TRUE(blocker.ActiveSelf());
  Steps(62);
  EXPECT_FALSE(blocker.ActiveSelf());
  // Hiding puts the countdown back to its full length, ready for the next Show.
  EXPECT_FLOAT_EQ(ClickBlocker::Instance()->pTimeLeft, ClickBlocker::kShowSeconds);
}

}  // namespace
