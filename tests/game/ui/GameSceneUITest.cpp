// The game scene's UI as shipped: the registry finds the curtain, the
// message popup and the main menu, the start shows the menu and takes the
// curtain away in game time, and the message popup tweens in and out.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "engine/ui/ClippingPanel.h"
#include "engine/ui/UIService.h"
#include "game/ui/ClickBlocker.h"
#include "game/ui/FullScreenFade.h"
#include "game/ui/MessagePopup.h"
#include "game/ui/UIController.h"

namespace {

namespace fs = std::filesystem;

// Loads the scene named "scene" into an engine with a fixed seed and checks its UI through the
// controller, fade, popup and click blocker instances. The fixture gives preferences a directory
// named after the process id and gathers error lines that mention a UI word; both tests end by
// requiring that list to be empty. Loading alone must leave the screen panels hidden, and the
// first Step shows the main menu and starts the fade, so each test loads, then steps, then looks.
class GameSceneUITest : public ::testing::Test {
 protected:
  GameSceneUITest()
      : dir(fs::temp_directory_path() / ("pelk-scene-ui-" + std::to_string(::getpid()))),
        engine(engine::EngineConfig{.seed = 5}) {
    fs::remove_all(dir);
    // Set before a scene loads, so that preferences touched while the scene wakes already use this
    // directory.
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    engine.Logs().Subscribe([this](const engine::LogLine& l) {
      // The run that the scene starts has lines of its own; these are the UI's.
      if (l.type != engine::LogType::Error) return;
      // The search is case-sensitive, so "anel" without its first letter matches both "Panel" and
      // "panel". The return at the first hit stores a line once even when it holds several of the
      // words.
      for (const char* word : {"anel", "Popup", "UIController", "Fade", "ClickBlocker", "Dup"})
        if (l.text.find(word) != std::string::npos) return errors.push_back(l.text);
    });
  }
  ~GameSceneUITest() override { fs::remove_all(dir); }

  fs::path dir;
  // Before the engine: its teardown may still log.
  std::vector<std::string> errors;
  engine::Engine engine;
};

TEST_F(GameSceneUITest, TheSceneRegistersAndHidesItsPanelsThenShowsTheMainMenu) {
  ASSERT_TRUE(engine.LoadScene("scene"));
  engine::Ref<UIController> ui = UIController::Instance();
  ASSERT_TRUE(ui);
  for (const char* name : {"FadePanel", "MessagePopup", "MainMenu"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ui->GetPanel(name));
    EXPECT_FALSE(ui->PanelIsOpen(name));
  }
  std::vector<engine::Panel*> panels;
  engine::SceneObject* root = engine::UI::FindByPath("UI Root");
  ASSERT_TRUE(root);
  // The flag takes in inactive objects, which matters here because the registry has just switched
  // the panels off.
  root->GetComponentsInChildren(panels, true);
  for (engine::Panel* panel : panels) {
    if (!dynamic_cast<engine::ClippingPanel*>(panel)) {
      EXPECT_FALSE(panel->Owner().ActiveSelf()) << panel->Owner().Name();
    }
  }
  ASSERT_TRUE(ClickBlocker::Instance());
  EXPECT_FALSE(ClickBlocker::Instance()->Owner().ActiveSelf());
  ASSERT_TRUE(FullScreenFade::Instance()) << "the curtain woke before the registry hid it";
  EXPECT_TRUE(errors.empty()) << errors.front();

  engine.Step();
  EXPECT_TRUE(ui->PanelIsOpen("MainMenu"));
  engine::Ref<FullScreenFade> fade = FullScreenFade::Instance();
  EXPECT_TRUE(fade->FadeInProgress());
  EXPECT_FALSE(fade->m_AlphaTweener->IgnoreTimeScale()) << "the start fades in game time";
  engine::SceneObject& overlay = fade->m_AlphaTweener->Owner();
  // Leaves as soon as the overlay goes off. The cap of 120 steps turns a fade that never ends into
  // a failed expectation below instead of a hang.
  for (int i = 0; i < 120 && overlay.ActiveSelf(); ++i) engine.Step();
  EXPECT_FALSE(overlay.ActiveSelf()) << "the curtain went away";
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GameSceneUITest, AMessageTweensInAndDismissTweensItOutAndHidesIt) {
  ASSERT_TRUE(engine.LoadScene("scene"));
  // The first of these steps shows the main menu and starts the curtain's fade; the rest carry the
  // scene past that start before the message appears.
  for (int i = 0; i < 60; ++i) engine.Step();
  int calls = 0;
  MessagePopup::ShowMessage("Notice", "Saved", "OK", [&] { ++calls; });
  engine::Ref<MessagePopup> popup = MessagePopup::Instance();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(UIController::Instance()->PanelIsOpen("MessagePopup"));
  EXPECT_TRUE(popup->m_PositionTweener->IsForward());
  EXPECT_TRUE(popup->m_PositionTweener->Enabled());
  for (int i = 0; i < 60; ++i) engine.Step();
  EXPECT_TRUE(popup->m_PositionTweener->IsFinished());
  EXPECT_FLOAT_EQ(popup->m_AlphaTweener->CurrentValue(), 1);

  // The one button, pressed as a player would.
  ASSERT_TRUE(engine::UI::PressByPath("UI Root/MessagePopup/Single/Button"));
  // The callback has already run when the press returns, while the popup has only turned its tween
  // around; the panel closes during the steps below.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(popup->m_PositionTweener->IsForward());
  for (int i = 0; i < 60; ++i) engine.Step();
  EXPECT_FALSE(UIController::Instance()->PanelIsOpen("MessagePopup"));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
