// The side menus as the game scene ships them: registered and hidden, wired to their widgets,
// and the shipped credits document builds with every picture it names.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "engine/ui/UIService.h"
#include "game/foundation/localisation/UIStyleManager.h"
#include "game/online/wire/WireJson.h"
#include "game/profile/User.h"
#include "game/ui/UIController.h"
#include "game/ui/settings/Credits.h"
#include "game/ui/settings/LanguageMenu.h"
#include "game/ui/settings/Leaderboards.h"
#include "game/ui/settings/PlayerStats.h"
#include "game/ui/settings/SettingsMenu.h"

namespace {

namespace fs = std::filesystem;

// Leaves loading to the tests, since they need different scenes. The log subscription is in place
// by then, so errors raised during a load are collected too.
class ShippedSideMenusTest : public ::testing::Test {
 protected:
  ShippedSideMenusTest()
      : dir(fs::temp_directory_path() / ("pelk-side-menus-" + std::to_string(::getpid()))),
        engine(engine::EngineConfig{.seed = 5}) {
    fs::remove_all(dir);
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    // Keeps only errors and exceptions; the handler writes into a member of the fixture, which
    // must outlive the engine.
    engine.Logs().Subscribe([this](const engine::LogLine& l) {
      if (l.type == engine::LogType::Error || l.type == engine::LogType::Exception)
        errors.push_back(l.text);
    });
  }
  ~ShippedSideMenusTest() override { fs::remove_all(dir); }

  // Needs a loaded scene with a UIController, as the instance is used without a check. A panel
  // that is not registered, or that lacks the component, gives null.
  template <class M>
  M* Menu(const char* panel) {
    engine::Ref<engine::Panel> found = UIController::Instance()->GetPanel(panel);
    return found ? found->Owner().GetComponent<M>() : nullptr;
  }

  // Counts matching lines, not occurrences: a line that holds the word twice adds one.
  int ErrorsWith(std::string_view word) const {
    int n = 0;
    for (const std::string& e : errors) n += e.find(word) != std::string::npos;
    return n;
  }

  fs::path dir;
  // Before the engine: its teardown may still log.
  std::vector<std::string> errors;
  engine::Engine engine;
};

TEST_F(ShippedSideMenusTest, ThePanelsAreRegisteredHiddenAndWired) {
  ASSERT_TRUE(engine.LoadScene("scene"));
  ASSERT_TRUE(UIController::Instance());
  for (const char* name : {"Settings", "Language", "Credits", "PlayerStats", "Leaderboards"}) {
    SCOPED_TRACE(name);
    // Only the closed state is checked here. That the panels are registered follows from the Menu
    // lookups, four of them below and the one for Credits in the next test.
    EXPECT_FALSE(UIController::Instance()->PanelIsOpen(name));
  }
  SettingsMenu* settings = Menu<SettingsMenu>("Settings");
  ASSERT_TRUE(settings);
  EXPECT_TRUE(settings->m_MusicVolumeSlider && settings->m_SFXVolumeSlider &&
              settings->m_TutorialToggle && settings->m_FacebookToggle && settings->m_BambooLabel);
  ASSERT_TRUE(Menu<LanguageMenu>("Language"));
  PlayerStats* stats = Menu<PlayerStats>("PlayerStats");
  ASSERT_TRUE(stats);
  EXPECT_TRUE(stats->m_StatsLabelTemplate && stats->m_LabelGrid && stats->m_ScrollView);
  Leaderboards* boards = Menu<Leaderboards>("Leaderboards");
  ASSERT_TRUE(boards);
  EXPECT_TRUE(boards->m_ListDisplay && boards->m_LoadingIndicator && boards->m_LoginDisplay &&
              boards->m_ErrorDisplay && boards->m_ErrorLabel);

  // The profile comes from the preload scene.
  engine.CreateObject("Profile").AddComponent<User>();
  // The profile has to exist, and gets one step, before the two panels that read it are displayed.
  engine.Step();
  UIController::Instance()->DisplayPanel("Settings", true);
  EXPECT_EQ(settings->m_BambooLabel->Text(), "Ver: 1.9.5, Config: Android");
  UIController::Instance()->DisplayPanel("PlayerStats", true);
  // One child per statistic, so nothing besides the rows may be left in the grid.
  EXPECT_EQ(stats->m_LabelGrid->Owner().GetTransform().ChildCount(), 14);
  // Displaying the pages must not have logged an error that names them.
  EXPECT_EQ(ErrorsWith("PlayerStats"), 0);
  EXPECT_EQ(ErrorsWith("SettingsMenu"), 0);
}

TEST_F(ShippedSideMenusTest, TheShippedCreditsBuildWithEveryPictureTheyName) {
  ASSERT_TRUE(engine.LoadScene("scene"));
  Credits* credits = Menu<Credits>("Credits");
  ASSERT_TRUE(credits && credits->m_CreditsFile && credits->m_MainTable && credits->m_PressButton);
  // The speed must be positive or the scroll would never reach its end, and holding the screen
  // must make it faster.
  EXPECT_GT(credits->m_NormalSpeed, 0);
  EXPECT_GT(credits->m_PressedSpeed, credits->m_NormalSpeed);

  // Every picture the document names is among the menu's pictures.
  const JsonValue document = WireJson::Parse(credits->m_CreditsFile->Text());
  const JsonList* groups = document.Get<JsonMap>()->Find("Groups")->Get<JsonList>();
  ASSERT_TRUE(groups);
  int pictures = 0;
  for (const JsonValue& group : *groups) {
    const JsonValue* image = group.Get<JsonMap>()->Find("Image");
    // Groups without a picture are legal and do not enter the count.
    if (!image) continue;
    ++pictures;
    bool found = false;
    // The names are compared exactly here, including upper and lower case.
    for (const auto& texture : credits->m_Textures)
      found = found || (texture && texture->Name() == *image->Get<std::string>());
    EXPECT_TRUE(found) << *image->Get<std::string>();
  }
  // Without at least one picture the loop above would have proven nothing.
  EXPECT_GE(pictures, 1);

  engine.Step();
  UIController::Instance()->DisplayPanel("Credits", true);
  // A skipped entry is counted by the menu rather than stopping the build, so zero means that the
  // whole document was used.
  EXPECT_EQ(credits->m_SkippedEntries, 0);
  EXPECT_EQ(ErrorsWith("Credits"), 0);
  std::vector<std::string> pictureObjects;
  // Pictures sit one level below the rows: the outer loop visits the children of the table, the
  // inner one theirs, and the name prefix tells pictures from other children.
  const engine::Transform& table = credits->m_MainTable->Owner().GetTransform();
  for (int i = 0; i < table.ChildCount(); ++i)
    for (int c = 0; c < table.Child(i).ChildCount(); ++c)
      if (table.Child(i).Child(c).Owner().Name().starts_with("Texture_"))
        pictureObjects.push_back(table.Child(i).Child(c).Owner().Name());
  // One object per group that names a picture, so none was dropped and none was built twice.
  EXPECT_EQ(pictureObjects.size(), size_t(pictures));
  EXPECT_GT(credits->m_DeltaToMove, 720.0f);
}

}  // namespace

namespace {

// The style manager lives in the preload scene, so this test loads that one instead of the game
// scene.
TEST_F(ShippedSideMenusTest, ThePreloadSceneHoldsTheHeadingAndBodyLabelStyles) {
  ASSERT_TRUE(engine.LoadScene("preload"));
  engine::Ref<UIStyleManager> styles = UIStyleManager::Instance();
  ASSERT_TRUE(styles);
  // Asserted because the lines below read up to index 2. The order matters as well, since the
  // styles are looked up by index here and their names are compared afterwards.
  ASSERT_GE(styles->m_LabelStyles.size(), 3u);
  EXPECT_EQ(styles->m_LabelStyles[1].m_StyleName, "Heading");
  EXPECT_TRUE(styles->m_LabelStyles[1].m_Gradient);
  EXPECT_EQ(styles->m_LabelStyles[2].m_StyleName, "Body");
  EXPECT_EQ(styles->m_LabelStyles[2].m_Effect, engine::LabelEffect::Shadow);
}

}  // namespace
