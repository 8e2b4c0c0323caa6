// The shipped game scene's wiring of the loop from the main menu through a run's end and back:
// every panel the loop shows registered and hidden at load, every reference of the menu and
// the run-end panels set, and every button of theirs bound to its handler.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Handlers.h"
#include "engine/io/Prefs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIService.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/ui/GameOverPanel.h"
#include "game/ui/UIController.h"
#include "game/ui/menu/MainMenu.h"
#include "game/ui/menu/MainMenuUnderlay.h"
#include "game/ui/runend/DeathPanel.h"
#include "game/ui/runend/PitstopPanel.h"

namespace {

namespace fs = std::filesystem;

// Loads the shipped scene once per test, with preferences in a directory of its own. The process
// id in the directory name keeps test processes that run at the same time apart.
class ShippedLoopWiringTest : public ::testing::Test {
 protected:
  ShippedLoopWiringTest()
      : dir(fs::temp_directory_path() / ("pelk-loop-wiring-" + std::to_string(::getpid()))),
        engine(engine::EngineConfig{.seed = 5}) {
    // Leftovers go before the preferences are pointed at the directory and the scene loads, so a
    // test starts without stored values.
    fs::remove_all(dir);
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    // A constructor cannot return early from a fatal assertion, so a failed load is only recorded
    // here. The tests therefore assert ui before they use it.
    EXPECT_TRUE(engine.LoadScene("scene"));
    ui = UIController::Instance();
  }
  ~ShippedLoopWiringTest() override { fs::remove_all(dir); }

  // Finds the panel through the controller's registry and takes the component from the panel's own
  // object. A missing controller, panel or component gives null, which callers assert before they
  // dereference.
  template <class T>
  T* OnPanel(const char* name) {
    engine::Ref<engine::Panel> panel = ui ? ui->GetPanel(name) : nullptr;
    return panel ? panel->Owner().GetComponent<T>() : nullptr;
  }

  fs::path dir;
  engine::Engine engine;
  engine::Ref<UIController> ui;
};

TEST_F(ShippedLoopWiringTest, EveryPanelOfTheLoopIsRegistered) {
  ASSERT_TRUE(ui);
  for (const char* name : {"MainMenu", "Loading", "GameHUD", "PausePanel", "LifeRestoredPanel",
                           "DeathAnimPanel", "GameOverPanel", "PitStopPanel", "Shop"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ui->GetPanel(name));
    // The main menu only has to be registered; its open state is left unchecked.
    if (std::string(name) != "MainMenu") {
      EXPECT_FALSE(ui->PanelIsOpen(name));
    }
  }
}

TEST_F(ShippedLoopWiringTest, EveryReferenceIsSet) {
  ASSERT_TRUE(ui);
  MainMenu* menu = OnPanel<MainMenu>("MainMenu");
  ASSERT_TRUE(menu);
  // References that are merely present are expected together, while those the test reads through
  // next are asserted first.
  EXPECT_TRUE(menu->m_EasterButton && menu->m_EasterTimeLabel && menu->m_Underlay);
  EXPECT_TRUE(menu->m_Generator && menu->m_PlayerController);
  ASSERT_TRUE(menu->m_Underlay && menu->m_Underlay->m_CharacterAnchors);
  EXPECT_EQ(menu->m_Underlay->m_CharacterAnchors->ChildCount(), 12) << "an anchor per character";
  EXPECT_FALSE(menu->m_Underlay->Owner().ActiveSelf()) << "shown with the menu only";

  GameOverPanel* results = OnPanel<GameOverPanel>("GameOverPanel");
  ASSERT_TRUE(results);
  EXPECT_TRUE(results->m_Meters && results->m_Coins && results->m_CoinScale &&
              results->m_CongratsText && results->m_HighscoreParticles &&
              results->m_DoubleCoinsButton);
  // The collider must sit on the same object as the button.
  EXPECT_TRUE(results->m_DoubleCoinsButton->GetComponent<engine::BoxCollider>());
  ASSERT_TRUE(PlayerController::Instance());
  // The player must hold the very panel that the registry answers, not another instance of the
  // same class.
  EXPECT_EQ(PlayerController::Instance()->m_GOPanel.Get(), results);

  PitstopPanel* pitstop = OnPanel<PitstopPanel>("PitStopPanel");
  ASSERT_TRUE(pitstop);
  EXPECT_TRUE(pitstop->m_UpgradeLabelTitle && pitstop->m_UpgradeLabelDesc);
  // Checked first, because the loop below would pass on an empty list.
  EXPECT_FALSE(pitstop->m_ItemSprites.empty());
  for (const auto& icon : pitstop->m_ItemSprites)
    EXPECT_TRUE(icon && icon->Name().starts_with("Icon_"));

  DeathPanel* death = OnPanel<DeathPanel>("DeathAnimPanel");
  ASSERT_TRUE(death);
  // The seven death pictures must be assigned and must start inactive, so that none shows before a
  // death selects it.
  for (auto picture : {death->TrainDeath, death->FlyDeath, death->CartDeath, death->WallDeath,
                       death->ThirstDeath, death->DizzyDeath, death->MammutDeath}) {
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->ActiveSelf());
  }
  // The size comes from the enum, so a new background value fails here until both lists in the
  // scene have an entry for it.
  EXPECT_EQ(death->Backgrounds.size(), size_t(DeathPanel::BGs::__COUNT__));
  EXPECT_EQ(death->KnockerBackgrounds.size(), size_t(DeathPanel::BGs::__COUNT__));
}

TEST_F(ShippedLoopWiringTest, EveryButtonIsBoundToItsHandler) {
  ASSERT_TRUE(ui);
  const engine::Behaviour* menu = OnPanel<MainMenu>("MainMenu");
  const engine::Behaviour* results = OnPanel<GameOverPanel>("GameOverPanel");
  ASSERT_TRUE(menu && results);
  // One row per button: its path below the UI root, the component that must receive the click, and
  // the handler name. Names are compared as exact strings, so their spelling has to match the
  // scene and the class, odd ones included.
  const struct {
    const char* path;
    const engine::Behaviour* target;
    const char* handler;
  } buttons[] = {
      {"MainMenu/PlayButton", menu, "PlayButtonPressed"},
      {"MainMenu/ShopsButton", menu, "ShopsButtonPressed"},
      {"MainMenu/TrolleyButton", menu, "TrolleyButtonPressed"},
      {"MainMenu/PowerupButton", menu, "PowerupButtonPressed"},
      {"MainMenu/SettingsButton", menu, "SettingsButtonPressed"},
      {"MainMenu/LanguageButton", menu, "LanguagePressed"},
      {"MainMenu/WaterfallButton", menu, "WaterfallPressed"},
      {"MainMenu/DailyButton", menu, "DailyPressed"},
      {"MainMenu/ManagedLeaderboardsButton", menu, "LeaderboardsPressed"},
      {"MainMenu/ManagedAchievementsButton", menu, "AcheivementsPressed"},
      {"MainMenu/FacebookButton", menu, "FacebookPressed"},
      {"MainMenu/OfferButton", menu, "OfferButtonPressed"},
      {"GameOverPanel/Replay", results, "PressedReplay"},
      {"GameOverPanel/Upgrades", results, "PressedUpgrades"},
      {"GameOverPanel/Shop", results, "PressedShop"},
      {"GameOverPanel/Back", results, "PressedBack"},
      {"GameOverPanel/ManagedGameOverAchievements", results, "PressedGameCenter1"},
      {"GameOverPanel/ManagedGameOverLeaderboards", results, "PressedGameCenter2"},
      {"GameOverPanel/DoubleCoins", results, "DoubleCoins"},
  };
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.path);
    // The first row, for example, looks up "UI Root/MainMenu/PlayButton".
    engine::SceneObject* object = engine::UI::FindByPath(std::string("UI Root/") + b.path);
    ASSERT_TRUE(object);
    engine::Button* button = object->GetComponent<engine::Button>();
    ASSERT_TRUE(button && object->GetComponent<engine::BoxCollider>());
    // One matching entry is enough, so a button may carry further handlers. Target and method must
    // match in the same entry: the right name on another component does not count.
    bool bound = false;
    const engine::UIHandlerList& list = button->ClickHandlers();
    for (size_t i = 0; i < list.Size(); ++i)
      bound |= list.At(i).target.Get() == b.target && list.At(i).method == b.handler;
    EXPECT_TRUE(bound);
    // The scene stores handlers as text, so the name must also be known to the target class.
    // Otherwise scene and table could agree on a method that cannot be called.
    EXPECT_TRUE(engine::HasHandler(const_cast<engine::Behaviour&>(*b.target), b.handler));
  }
  // The coins' scale tweens hand over to the next one.
  engine::Tween* scale = OnPanel<GameOverPanel>("GameOverPanel")->m_CoinScale.Get();
  // Exactly one handler here, unlike the buttons: a second one would advance the tween sequence
  // twice for one finish.
  ASSERT_TRUE(scale && scale->OnFinished().Size() == 1);
  EXPECT_EQ(scale->OnFinished().At(0).method, "PlayNextScaleTween");
}

}  // namespace
