// The menus' own texts as the scenes ship them: every label that shows a word takes it from the
// text table by key (or is filled in by code), and choosing German in the language menu turns
// the menus' labels German, hidden panels included; English again turns them back.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/io/JsonMembers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIService.h"
#include "game/foundation/localisation/LocalisationEnum.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/foundation/localisation/UILocalisation.h"
#include "game/ui/UIController.h"
#include "tests/game/flow/FlowTestSupport.h"

namespace {

using namespace flow_test;

std::string PathOf(const engine::SceneObject& object) {
  std::string path = object.Name();
  for (const engine::Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
    path = t->Owner().Name() + "/" + path;
  return path;
}

// A word in any script; digits, signs and clock texts are the same in every language.
bool HasWord(const std::string& text) {
  for (unsigned char c : text)
    if (std::isalpha(c) || c >= 0x80) return true;
  return false;
}

std::map<std::string, std::string> Table(std::string_view code) {
  std::map<std::string, std::string> table;
  auto asset = engine::Resources::Load<engine::TextAsset>(code);
  EXPECT_TRUE(asset) << code;
  if (!asset) return table;
  auto members = engine::ParseJsonMembers(asset->Text());
  EXPECT_TRUE(members) << code;
  if (members)
    for (auto& m : *members) table[m.key] = m.text.value_or("");
  return table;
}

class ShippedLabelsTest : public FlowTest {};

TEST_F(ShippedLabelsTest, EveryLabelShowingAWordTakesItFromTheTextTable) {
  std::set<std::string_view> keys;
  for (const auto& entry : engine::EnumTable<LocalisationEnum>::Entries()) keys.insert(entry.name);
  // Labels with a word that no text key fills in.
  const std::set<std::string> byCode = {
      // The preloader sets it from "Loading" when it starts.
      "Preloader/LoadingDisplay/LoadingLabel",
      // A close glyph, not a word.
      "UI Root/OfferPopup/Close/CloseLabel",
  };

  std::set<std::string> seen;
  int localised = 0;
  for (const char* scene : {"preload", "scene"}) {
    SCOPED_TRACE(scene);
    Boot();
    ASSERT_TRUE(engine->LoadScene(scene));
    for (engine::SceneObject* root : engine->RootObjects(true)) {
      std::vector<engine::Label*> labels;
      root->GetComponentsInChildren(labels, true);
      for (engine::Label* label : labels) {
        const std::string path = PathOf(label->Owner());
        if (UILocalisation* text = label->Owner().GetComponent<UILocalisation>()) {
          ++localised;
          // Every table holds every key, so a known key never reads "MISSING TEXT".
          EXPECT_TRUE(text->m_notLocalised || keys.contains(text->m_Id))
              << path << " has the unknown key \"" << text->m_Id << "\"";
        } else if (HasWord(label->Text())) {
          EXPECT_TRUE(byCode.contains(path))
              << path << " shows \"" << label->Text() << "\" without a text key";
          seen.insert(path);
        }
      }
    }
  }
  EXPECT_EQ(seen, byCode) << "an entry of the list no longer shows a word";
  EXPECT_GE(localised, 40);
}

TEST_F(ShippedLabelsTest, ChoosingGermanTurnsTheMenusLabelsGermanAndEnglishTurnsThemBack) {
  Boot();
  Device().SetString("GameLanguage", "en");
  ASSERT_TRUE(engine->LoadScene("preload"));
  for (int i = 0; i < 600 && engine->SceneName() != "scene"; ++i) engine->Step();
  Steps(5);
  ASSERT_TRUE(UIController::Instance());
  ASSERT_TRUE(UIController::Instance()->PanelIsOpen("MainMenu"));

  // Shown and hidden panels: the language menu refreshes the hidden ones too.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"UI Root/Settings/Title", "settings_header"},
      {"UI Root/Settings/MusicText", "Music"},
      {"UI Root/Settings/Stats/StatsLabel", "stats_header"},
      {"UI Root/Settings/Back/BackLabel", "Back"},
      {"UI Root/Language/Title", "Language"},
      {"UI Root/Shop/TabButtons/CharactersTab/CharactersTabLabel", "upgrade_category_character"},
      {"UI Root/Shop/Characters/Buy/BuyLabel", "Buy"},
      {"UI Root/Leaderboards/LoginDisplay/LoginText", "FacebookLeaderboardsLogin"},
      {"UI Root/WheelOfFortune/Stop/StopLabel", "Tap"},
      {"UI Root/Loading/LoadingText", "Loading"},
  };
  auto label = [](const char* path) -> const engine::Label* {
    engine::SceneObject* object = engine::UI::FindByPath(path);
    return object ? object->GetComponent<engine::Label>() : nullptr;
  };
  const auto en = Table("en"), de = Table("de");
  for (const auto& [path, key] : cases) {
    ASSERT_TRUE(label(path)) << path;
    ASSERT_NE(en.at(key), de.at(key)) << key << " reads the same in German";
  }

  // The way a player chooses it: the menu opened from the main menu, its button pressed.
  UIController::Instance()->DisplayPanel("Language", true);
  Steps(2);
  for (const char* code : {"de", "en"}) {
    SCOPED_TRACE(code);
    engine::SceneObject* button =
        engine::UI::FindByPath(std::string("UI Root/Language/Language_") + code);
    ASSERT_TRUE(button && button->GetComponent<engine::Button>());
    button->GetComponent<engine::Button>()->Click();
    Steps(1);
    EXPECT_EQ(LocalisationManager::Instance()->CurrentLanguage(), code);
    EXPECT_EQ(Device().GetString("GameLanguage"), code);
    const auto& table = std::string_view(code) == "de" ? de : en;
    for (const auto& [path, key] : cases) EXPECT_EQ(label(path)->Text(), table.at(key)) << path;
  }
}

}  // namespace
