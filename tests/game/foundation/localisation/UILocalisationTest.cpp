/*
 * Checks how UILocalisation dresses the Label beside it, on waking and on Refresh: text by key,
 * replacement font, scaled size, spacing and style. MakeManagers wakes the two managers, then
 * MakeLabel configures an inactive object and activates it; a label that wakes without managers
 * keeps its own look. The fixture stores "en" in a private settings folder, and the expected texts
 * are those of the shipped tables. After a language switch the tests call Refresh themselves to
 * bring the label up to date.
 */
#include "game/foundation/localisation/UILocalisation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/io/Prefs.h"
#include "engine/ui/Label.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/foundation/localisation/UIStyleManager.h"
#include "tests/engine/EngineTest.h"

namespace {

using engine::Color;
using engine::FontStyle;
using engine::Label;
using engine::LabelEffect;

const Color kMagenta{1, 0, 1, 1};

class UILocalisationTest : public engine::testing::EngineTest {
 protected:
  UILocalisationTest() {
    data = std::filesystem::temp_directory_path() /
           ("uiloc-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    engine.Service<engine::PrefsService>().SetDataDirectory(data);
    // A stored language settles the choice, so the device the tests run on has no say in it.
    engine.Service<engine::PrefsService>().Device().SetString("GameLanguage", "en");
  }
  ~UILocalisationTest() override { std::filesystem::remove_all(data); }

  // The manager and the styles wake first, as they sit before the labels in a scene.
  void MakeManagers() {
    engine::SceneObject& o = engine.CreateObject("Managers", nullptr, false);
    manager = &o.AddComponent<LocalisationManager>();
    manager->referenceFont = &reference;
    // Labels using one of these fonts keep it; others get the reference font.
    manager->doNotOverride = {&icons};
    manager->m_FontScaleOverrides = {{1.25f, LanguageEnum::en, ""}};
    styles = &o.AddComponent<UIStyleManager>();
    LabelStyleSettings gold;
    gold.m_StyleName = "Gold";
    gold.m_Gradient = true;
    gold.m_GradientTop = {1, 0.9f, 0, 1};
    gold.m_GradientBottom = {0.8f, 0.5f, 0, 1};
    // The tint's alpha of 1 differs from the label's 0.5 on purpose, to show which of them
    // survives.
    gold.m_Tint = {0.5f, 0.5f, 0.5f, 1};
    gold.m_Effect = LabelEffect::Outline;
    gold.m_EffectColor = {0, 0, 0, 1};
    gold.m_EffectSpacing = {2, 3};
    styles->m_LabelStyles = {gold};
    o.SetActive(true);
  }

  // A label of size 30, bold with spacing 2/1 and alpha 0.5, bound to a key.
  UILocalisation& MakeLabel(const std::string& id, int style = -1, bool withLabel = true) {
    engine::SceneObject& o = engine.CreateObject("Label " + id, nullptr, false);
    // The label is set up before the object wakes, because waking records its size as the original
    // one.
    if (withLabel) {
      Label& l = o.AddComponent<Label>();
      l.SetFont(&latin);
      l.SetFontSize(30);
      l.SetFontStyle(FontStyle::Bold);
      l.SetSpacing(2, 1);
      l.SetAlpha(0.5f);
      l.SetText("own text");
    }
    auto& ui = o.AddComponent<UILocalisation>();
    ui.m_Id = id;
    ui.m_StyleIndex = style;
    o.SetActive(true);
    return ui;
  }

  std::filesystem::path data;
  engine::Font reference{"Reference"}, latin{"Latin"}, icons{"Icons"};
  // Both pointers stay null until MakeManagers runs; the engine's object owns the components.
  LocalisationManager* manager = nullptr;
  UIStyleManager* styles = nullptr;
};

TEST_F(UILocalisationTest, WakeTakesTheReferenceFontAndScalesTheSizeOnce) {
  MakeManagers();
  UILocalisation& ui = MakeLabel("Loading");
  EXPECT_EQ(ui.m_Label->GetFont().Get(), &reference);
  EXPECT_EQ(ui.m_OriginalSize, 30);
  // 30 x 1.25 = 37.5, rounded to 38. Refresh has to start from the original 30 again; scaling the
  // 38 would give 47.5 and let the text grow with each refresh.
  EXPECT_EQ(ui.m_Label->FontSize(), 38);
  EXPECT_EQ(ui.m_Label->Text(), "Loading...");
  ui.Refresh();
  EXPECT_EQ(ui.m_Label->FontSize(), 38);

  // A font on the keep list is left alone.
  UILocalisation& kept = MakeLabel("Back");
  // MakeLabel gives the label the Latin font, so the font is swapped afterwards and Awake called
  // by hand to run the font check again.
  kept.m_Label->SetFont(&icons);
  kept.Awake();
  EXPECT_EQ(kept.m_Label->GetFont().Get(), &icons);
}

TEST_F(UILocalisationTest, ThaiDropsTheLabelsStyleAndSpacingUntilTheLanguageChangesBack) {
  MakeManagers();
  UILocalisation& ui = MakeLabel("Loading");
  manager->LoadLocalisation("th");
  ui.Refresh();
  EXPECT_EQ(ui.m_Label->GetFontStyle(), FontStyle::Normal);
  EXPECT_EQ(ui.m_Label->SpacingX(), 0);
  EXPECT_EQ(ui.m_Label->SpacingY(), 0);
  EXPECT_EQ(ui.m_Label->Text(), "กำลังโหลด...");  // the shipped Thai table

  manager->LoadLocalisation("en");
  ui.Refresh();
  // By now the Label itself holds Normal and zero spacing, so Bold and 2/1 can only come back from
  // values the component remembered.
  EXPECT_EQ(ui.m_Label->GetFontStyle(), FontStyle::Bold);
  EXPECT_EQ(ui.m_Label->SpacingX(), 2);
  EXPECT_EQ(ui.m_Label->SpacingY(), 1);
  EXPECT_EQ(ui.m_Label->Text(), "Loading...");
}

TEST_F(UILocalisationTest, StylesKeepTheLabelsAlphaAndDebugTurnsThemMagenta) {
  MakeManagers();
  UILocalisation& ui = MakeLabel("Loading", 0);
  const Label& l = *ui.m_Label;
  EXPECT_TRUE(l.Gradient());
  EXPECT_EQ(l.GradientTop(), (Color{1, 0.9f, 0, 1}));
  EXPECT_EQ(l.GradientBottom(), (Color{0.8f, 0.5f, 0, 1}));
  // Red, green and blue come from the style's tint, the alpha from the label.
  EXPECT_EQ(l.GetColor(), (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(l.Effect(), LabelEffect::Outline);
  EXPECT_EQ(l.EffectColor(), (Color{0, 0, 0, 1}));
  EXPECT_EQ(l.EffectDistance(), (engine::Vector2{2, 3}));

  styles->m_Debug = true;
  // The debug flag takes effect when a style is applied, so setting it alone does not recolour the
  // label.
  ui.ApplyStyle();
  EXPECT_EQ(l.GradientTop(), kMagenta);
  EXPECT_EQ(l.GradientBottom(), kMagenta);
  EXPECT_EQ(l.GetColor(), (Color{1, 0, 1, 0.5f}));
  Steps(1);  // the manager's start clears debug
  EXPECT_FALSE(styles->m_Debug);

  // No style, by -1 or by an index past the list: colours and effects stay.
  for (int index : {-1, 1, 7}) {
    UILocalisation& plain = MakeLabel("Back", index);
    EXPECT_FALSE(plain.m_Label->Gradient()) << index;
    EXPECT_EQ(plain.m_Label->GetColor(), (Color{1, 1, 1, 0.5f})) << index;
    EXPECT_EQ(plain.m_Label->Effect(), LabelEffect::None) << index;
  }
  // The list opens with an extra "No Style" entry, so each style sits one place after its index:
  // -1 matches entry 0 and Gold, index 0, matches entry 1.
  EXPECT_EQ(styles->StyleList(), (std::vector<std::string>{"No Style", "Gold"}));
}

TEST_F(UILocalisationTest, WithoutManagersOrLabelNothingChanges) {
  UILocalisation& ui = MakeLabel("Loading", 0);
  EXPECT_EQ(ui.m_Label->GetFont().Get(), &latin);
  EXPECT_EQ(ui.m_Label->FontSize(), 30);
  EXPECT_EQ(ui.m_Label->Text(), "own text");
  EXPECT_EQ(ui.m_Label->GetFontStyle(), FontStyle::Bold);
  EXPECT_FALSE(ui.m_Label->Gradient());

  MakeManagers();
  // With managers present but no Label, both calls must get by without one, and SetID still
  // records the new key.
  UILocalisation& bare = MakeLabel("Loading", 0, false);
  bare.Refresh();
  bare.SetID("Back");
  EXPECT_FALSE(bare.m_Label);
  EXPECT_EQ(bare.m_Id, "Back");
}

}  // namespace
