// The side menus on a code-built UI tree with a real profile: the settings statics and the
// panel, the language choice, the statistics page, the leaderboard page and the credits,
// each shown through the panel registry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/content/Resources.h"
#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Application.h"
#include "engine/render/Texture.h"
#include "engine/ui/Grid.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Table.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/Widget.h"
#include "game/flow/GameController.h"
#include "game/foundation/audio/AudioHooks.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/foundation/localisation/UILocalisation.h"
#include "game/gameplay/generator/Generator.h"
#include "game/profile/User.h"
#include "game/ui/settings/Credits.h"
#include "game/ui/settings/LanguageMenu.h"
#include "game/ui/settings/Leaderboards.h"
#include "game/ui/settings/PlayerStats.h"
#include "game/ui/settings/SettingsMenu.h"
#include "game/ui/widgets/SmallDisplays.h"
#include "tests/game/profile/StoreTestSupport.h"
#include "tests/game/ui/UITree.h"

namespace {

using engine::LogType;

// Builds only the widgets a test needs. The usual order is profile, menu and its references, then
// Wake and a step, and only then DisplayPanel, so that a menu finds everything assigned when it is
// first shown.
class SideMenusTest : public ui_testing::UITreeTest {
 protected:
  // The step lets the new component start before the test relies on it. From then on the static
  // settings have a place to store to.
  User& MakeProfile() {
    user = &engine.CreateObject("Profile").AddComponent<User>();
    engine.Step();
    return *user;
  }

  // The panel is switched off before the menu component is added, so a test can still assign
  // references before the display activates it.
  template <class M>
  M& MakeMenu(const char* name) {
    engine::SceneObject& panel = MakePanel(name);
    panel.SetActive(false);
    return panel.AddComponent<M>();
  }

  engine::Label& MakeLabel(const char* name, engine::SceneObject& parent) {
    return MakeObject(name, &parent).AddComponent<engine::Label>();
  }

  // The slider sits on a child with a sized widget, and the toggle is pointed at it by hand, as no
  // scene does it here.
  PelkToggle& MakeToggle(const char* name, engine::SceneObject& parent) {
    engine::SceneObject& o = MakeObject(name, &parent);
    engine::SceneObject& track = MakeObject("Slider", &o);
    track.AddComponent<engine::Widget>().SetSize(100, 30);
    PelkToggle& toggle = o.AddComponent<PelkToggle>();
    toggle.m_Slider = &track.AddComponent<engine::Slider>();
    return toggle;
  }

  // The settings panel with its sliders, switches and version label, bound as the scene binds
  // them; the Facebook switch starts on.
  SettingsMenu& MakeSettings() {
    SettingsMenu& menu = MakeMenu<SettingsMenu>("Settings");
    engine::SceneObject& panel = menu.Owner();
    // Returns a slider whose changes call the named method of the menu. The widget comes first, to
    // give the slider its 200 by 20 area.
    auto slider = [&](const char* name, const char* handler) {
      engine::SceneObject& o = MakeObject(name, &panel);
      o.AddComponent<engine::Widget>().SetSize(200, 20);
      engine::Slider& s = o.AddComponent<engine::Slider>();
      s.ChangeHandlers().Append(engine::UIHandler(&menu, handler));
      return &s;
    };
    menu.m_MusicVolumeSlider = slider("Music", "OnMusicVolumeChanged");
    menu.m_SFXVolumeSlider = slider("Effects", "OnSFXVolumeChanged");
    menu.m_TutorialToggle = &MakeToggle("Tutorial", panel);
    menu.m_TutorialToggle->m_OnChanged.Append(engine::UIHandler(&menu, "OnTutorialToggleChanged"));
    menu.m_FacebookToggle = &MakeToggle("Facebook", panel);
    // On at the start, so that finding it off after the display proves that the menu switched it
    // off. No change handler is bound to it.
    menu.m_FacebookToggle->value(true);
    menu.m_BambooLabel = &MakeLabel("Version", panel);
    return menu;
  }

  User* user = nullptr;
};

// ---- Settings ------------------------------------------------------------------------------

TEST_F(SideMenusTest, SettingsStaticsWithoutAProfileAbsentAndStored) {
  // One pass over the same profile: what the getters must answer before that pass writes its own
  // values.
  struct Row {
    const char* name;
    float music, sfx;
    bool tutorial;
  };
  // Without a profile both volumes answer full, which differs from the 0.5 and 0.8 that an empty
  // profile gets.
  EXPECT_EQ(SettingsMenu::MusicVolume(), 1.0f);
  EXPECT_EQ(SettingsMenu::SFXVolume(), 1.0f);
  EXPECT_TRUE(SettingsMenu::ShowTutorial());
  SettingsMenu::MusicVolume(0.1f);  // nothing to write to
  SettingsMenu::ShowTutorial(false);
  // The writes above were dropped without harm: neither 0.1 nor false is remembered.
  EXPECT_EQ(SettingsMenu::MusicVolume(), 1.0f);
  EXPECT_TRUE(SettingsMenu::ShowTutorial());

  User& profile = MakeProfile();
  // Removes what a new profile may already hold, so that the first row truly reads absent keys.
  for (const char* key : {"MusicVolume", "SFXVolume", "ShowTutorial"}) profile.ClearSetting(key);
  // The second row expects exactly what the end of the first pass wrote. Its 0 and false matter: a
  // stored zero must not be taken for an absent value and replaced by the default.
  const Row rows[] = {{"absent: the defaults are stored", 0.5f, 0.8f, true},
                      {"stored: answered as they are", 0.25f, 0.0f, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FLOAT_EQ(SettingsMenu::MusicVolume(), row.music);
    EXPECT_FLOAT_EQ(SettingsMenu::SFXVolume(), row.sfx);
    EXPECT_EQ(SettingsMenu::ShowTutorial(), row.tutorial);
    // On the first pass only the getters have run by now, so reading an absent setting is what
    // stored its default.
    EXPECT_TRUE(profile.HasSetting("MusicVolume") && profile.HasSetting("SFXVolume") &&
                profile.HasSetting("ShowTutorial"));
    SettingsMenu::MusicVolume(0.25f);
    SettingsMenu::SFXVolume(0.0f);
    SettingsMenu::ShowTutorial(false);
  }
}

TEST_F(SideMenusTest, TheRunControllerBindsTheAudioAndGeneratorHooksToTheStatics) {
  // Cleared so that the tutorial answer below comes from the default and not from the new
  // profile's own value.
  MakeProfile().ClearSetting("ShowTutorial");
  SettingsMenu::MusicVolume(0.3f);
  // Adding the controller binds the hooks; the lines below read them without a further step.
  engine.CreateObject("Controller").AddComponent<GameController>();
  EXPECT_FLOAT_EQ(AudioHooks::GetMusicVolume(), 0.3f);
  // Never written in this test, so the effects volume is the default.
  EXPECT_FLOAT_EQ(AudioHooks::GetSFXVolume(), 0.8f);
  // A fresh profile still starts with the tutorial.
  ASSERT_TRUE(Generator::Hooks().GetShowTutorial);
  EXPECT_TRUE(Generator::Hooks().GetShowTutorial());
  // Written through the hook and read back through the static, which shows that both use the same
  // stored value.
  Generator::Hooks().SetShowTutorial(false);
  EXPECT_FALSE(SettingsMenu::ShowTutorial());
}

TEST_F(SideMenusTest, TheSettingsPanelShowsTheStoredValuesAndStoresTheSliders) {
  MakeProfile();
  // Stored before the panel exists and different from the default 0.5, so the slider can only get
  // 0.3 from the profile.
  SettingsMenu::MusicVolume(0.3f);
  SettingsMenu& menu = MakeSettings();
  Wake();
  engine.Step();

  controller->DisplayPanel("Settings", true);
  EXPECT_FLOAT_EQ(menu.m_MusicVolumeSlider->Value(), 0.3f);
  EXPECT_FLOAT_EQ(menu.m_SFXVolumeSlider->Value(), 0.8f);
  EXPECT_TRUE(menu.m_TutorialToggle->value());
  // MakeSettings left this switch on, so the display itself turned it off.
  EXPECT_FALSE(menu.m_FacebookToggle->value());
  EXPECT_EQ(menu.m_BambooLabel->Text(), "Ver: 1.9.5, Config: Android");

  // Setting a widget's value runs its bound handler, and the handler stores it, so the statics
  // answer the new values at once without a step.
  menu.m_MusicVolumeSlider->SetValue(0.6f);
  menu.m_SFXVolumeSlider->SetValue(0.2f);
  menu.m_TutorialToggle->value(false);
  EXPECT_FLOAT_EQ(SettingsMenu::MusicVolume(), 0.6f);
  EXPECT_FLOAT_EQ(SettingsMenu::SFXVolume(), 0.2f);
  EXPECT_FALSE(SettingsMenu::ShowTutorial());
}

TEST_F(SideMenusTest, TheMusicSliderChangesThePlayingMusicAndTheEffectsSliderLaterCues) {
  MakeProfile();
  // Binds the volume hooks before the audio manager exists, so the music below starts at the
  // profile's volume.
  engine.CreateObject("Controller").AddComponent<GameController>();
  engine::SceneObject& audioObject = engine.CreateObject("Audio", nullptr, false);
  AudioManager& audio = audioObject.AddComponent<AudioManager>();
  audioObject.SetActive(true);
  SettingsMenu& menu = MakeSettings();
  Wake();
  engine.Step();
  audio.AndroidLoadFromResources();
  audio.PlaySceneMusic("Menu");
  Steps(100);  // past the cross-fade
  ASSERT_TRUE(audio.m_MusicSourceOne && audio.m_MusicSourceOne->IsPlaying());
  // The default music volume, reached once the fade is over.
  EXPECT_FLOAT_EQ(audio.m_MusicSourceOne->Volume(), 0.5f);

  controller->DisplayPanel("Settings", true);
  menu.m_MusicVolumeSlider->SetValue(0.2f);
  // No step in between: the slider's handler passes the volume straight to the playing source.
  EXPECT_FLOAT_EQ(audio.m_MusicSourceOne->Volume(), 0.2f);

  // The effects volume of what plays stays; the next cue plays at the new volume.
  auto cueVolume = [&] {
    const engine::Ref<AudioCue>& cue = audio.allCues[size_t(AudioCueName::menu_select)];
    // Stays at -1 when no source of the cue's group is playing, which the assertion on before
    // would catch.
    float volume = -1;
    for (const engine::Ref<engine::AudioSource>& s : cue->m_AudioSourceGroup->m_Sources)
      if (s && s->IsPlaying()) volume = s->Volume();
    return volume;
  };
  audio.PlayCue(AudioCueName::menu_select, false);
  // Taken before the slider moves, as the reference for both the unchanged and the rescaled
  // volume.
  const float before = cueVolume();
  ASSERT_GT(before, 0);
  menu.m_SFXVolumeSlider->SetValue(0.4f);
  EXPECT_FLOAT_EQ(cueVolume(), before);
  audio.PlayCue(AudioCueName::menu_select, false);
  // The cue keeps its own share and only the setting changes, from the default 0.8 to 0.4. A cue
  // heard at 0.8 would next play at 0.8 * 0.4 / 0.8 = 0.4.
  EXPECT_FLOAT_EQ(cueVolume(), before * 0.4f / 0.8f);
}

// ---- Language ------------------------------------------------------------------------------

TEST_F(SideMenusTest, ChoosingBrazilianRefreshesHiddenLabelsAndKeepsTheCode) {
  engine.CreateObject("Texts").AddComponent<LocalisationManager>();
  engine::SceneObject& hidden = MakePanel("Hidden");
  // The label is inside a closed panel while the language changes, so it has to show the new text
  // once the panel is opened.
  hidden.SetActive(false);
  engine::SceneObject& labelObject = MakeObject("Ok", &hidden);
  engine::Label& label = labelObject.AddComponent<engine::Label>();
  labelObject.AddComponent<UILocalisation>().m_Id = "deaths";
  LanguageMenu& menu = MakeMenu<LanguageMenu>("Language");
  Wake();
  engine.Step();
  controller->DisplayPanel("Language", true);

  // Copied before the change, because the lookup answers in the language that is current at the
  // time.
  const std::string english = LocalisationManager::Instance()->GetLocalisation("deaths");
  menu.ChangeLanguage_br();
  EXPECT_EQ(LocalisationManager::Instance()->CurrentLanguage(), "pt_br");
  const std::string brazilian = LocalisationManager::Instance()->GetLocalisation("deaths");
  EXPECT_EQ(brazilian, "Mortes");
  EXPECT_EQ(english, "Deaths");
  controller->DisplayPanel("Hidden", true);
  // Compared with the manager's answer: the label must hold the new text without a second language
  // change.
  EXPECT_EQ(label.Text(), brazilian);
  // The language code is stored, not a display name, and it goes to the device preferences.
  EXPECT_EQ(engine.Service<engine::PrefsService>().Device().GetString("GameLanguage"), "pt_br");
  // Choosing a language must not close the page.
  EXPECT_TRUE(controller->PanelIsOpen("Language"));
}

// Uses the bootable fixture, because a restart needs the engine to be started twice within one
// test.
class LanguageRestartTest : public store_test::BootedTest {};

TEST_F(LanguageRestartTest, TheChosenLanguageIsThereAfterARestart) {
  Boot();
  engine->CreateObject("Texts").AddComponent<LocalisationManager>();
  engine->CreateObject("Language").AddComponent<LanguageMenu>().ChangeLanguage_br();
  // The second boot plays the restart. The objects made above are not reused; only what was stored
  // can carry the choice over.
  Boot();
  EXPECT_EQ(Device().GetString("GameLanguage"), "pt_br");
  // A new manager has to pick up the stored code when it is created, as nothing calls
  // ChangeLanguage_br this time.
  LocalisationManager& texts = engine->CreateObject("Texts").AddComponent<LocalisationManager>();
  EXPECT_EQ(texts.CurrentLanguage(), "pt_br");
  EXPECT_EQ(texts.GetLocalisation("deaths"), "Mortes");
}

// ---- Statistics --------------------------------------------------------------------------

TEST_F(SideMenusTest, PlayTimeIsHoursMinutesAndSecondsThatNeverWrap) {
  // 3725 is 1 * 3600 + 2 * 60 + 5, hence 01:02:05. 90000 seconds are 25 hours, which do not roll
  // over into days, and 360000 are 100 hours, which widen the field to three digits instead of
  // being cut.
  const std::pair<int32_t, const char*> rows[] = {
      {0, "00:00:00"}, {3725, "01:02:05"}, {90000, "25:00:00"}, {360000, "100:00:00"}};
  for (const auto& [seconds, text] : rows) EXPECT_EQ(PlayerStats::PlayTimeText(seconds), text);
}

TEST_F(SideMenusTest, TheStatisticsPageListsFourteenRowsFromTheProfile) {
  User& profile = MakeProfile();
  // A single run of 420 with 33 coins and 3725 seconds. Being the only one, it gives the same
  // number for the longest run and the total distance, and a run count of 1.
  profile.RecordRun(420, 33, 3725.0f);
  // Train and mamoth share the DeathTrain row, which therefore shows 2, while the total counts all
  // three deaths.
  profile.LogDeath(DeathType::train);
  profile.LogDeath(DeathType::mamoth);
  profile.LogDeath(DeathType::wall);
  // Has its own row and does not add to the death total.
  profile.IncreaseRunOutOfEnergyCount();
  profile.CollectWheelOfFortuneToken();

  PlayerStats& stats = MakeMenu<PlayerStats>("PlayerStats");
  // The template is inactive and belongs to the panel, not to the grid, so it is not counted among
  // the grid's children below.
  engine::SceneObject& rowTemplate = MakeObject("Row", &stats.Owner(), false);
  LabelPair& pair = rowTemplate.AddComponent<LabelPair>();
  pair.m_PrimaryLabel = &MakeLabel("Name", rowTemplate);
  pair.m_SecondaryLabel = &MakeLabel("Value", rowTemplate);
  stats.m_StatsLabelTemplate = &rowTemplate;
  engine::SceneObject& view = MakeObject("View", &stats.Owner());
  engine::ScrollView& scroll = view.AddComponent<engine::ScrollView>();
  engine::SceneObject& gridObject = MakeObject("Grid", &view);
  stats.m_LabelGrid = &gridObject.AddComponent<engine::Grid>();
  scroll.SetContent(&gridObject.GetTransform());
  Wake();
  engine.Step();

  // Shown twice, because the page fills the grid on display: the second time must again give
  // fourteen rows rather than add to the first ones.
  for (int display = 0; display < 2; ++display) {
    controller->DisplayPanel("PlayerStats", true);
    std::vector<std::string> rows;
    for (int i = 0; i < gridObject.GetTransform().ChildCount(); ++i) {
      engine::Transform* child = &gridObject.GetTransform().Child(i);
      const LabelPair* row = child->Owner().GetComponent<LabelPair>();
      rows.push_back(child->Owner().Name() + "=" + row->m_SecondaryLabel->Text());
    }
    // Names and order are part of the check, since a row is compared as object name and value at
    // its place in the grid.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "LongestRun=420", "TotalDistance=420", "CoinsCollected=33",
                        "TokensCollected=1", "RocketsCollected=0", "WheelPrizes=0",
                        "TrolleyCount=1", "TimePlayed=01:02:05", "DeathTotal=3", "DeathTrain=2",
                        "DeathWall=1", "DeathDynamite=0", "DeathObstacle=0", "OutOfEnergy=1"}));
    controller->DisplayPanel("PlayerStats", false);
  }
  EXPECT_EQ(CountLines(LogType::Error, "PlayerStats"), 0);
}

TEST_F(SideMenusTest, StatsPressedShowsTheStatisticsAndLogsTheEvent) {
  MakeProfile();
  // The change of page runs behind a fade, which needs the curtain and is why StepPastFade is
  // called before the checks.
  MakeCurtain();
  SettingsMenu& settings = MakeMenu<SettingsMenu>("Settings");
  MakeMenu<PlayerStats>("PlayerStats");
  Wake();
  engine.Step();
  controller->DisplayPanel("Settings", true);
  settings.StatsPressed();
  StepPastFade();
  EXPECT_TRUE(controller->PanelIsOpen("PlayerStats"));
  EXPECT_FALSE(controller->PanelIsOpen("Settings"));
  // One line for one press, so the event is neither lost nor logged twice.
  EXPECT_EQ(CountLines(LogType::Info, "[Metrics] Stats Viewed"), 1);
}

// ---- Leaderboards --------------------------------------------------------------------------

TEST_F(SideMenusTest, TheLeaderboardPageShowsTheLoginOnlineAndTheErrorOffline) {
  LocalisationManager& texts = engine.CreateObject("Texts").AddComponent<LocalisationManager>();
  // Replaces the shipped text with one that has a placeholder and a brace that never closes. The
  // first must be filled in, while the second must come through unchanged and not upset the
  // formatting.
  texts.m_TextList->insert_or_assign("OnlineGeneric", "No {0} {without a close");
  texts.m_TextList->insert_or_assign("Leaderboards", "Boards");
  MakePopup();
  Leaderboards& boards = MakeMenu<Leaderboards>("Leaderboards");
  boards.m_LoadingIndicator = &MakeObject("Loading", &boards.Owner());
  boards.m_LoginDisplay = &MakeObject("Login", &boards.Owner());
  boards.m_ErrorDisplay = &MakeObject("Error", &boards.Owner());
  boards.m_ErrorLabel = &MakeLabel("ErrorText", *boards.m_ErrorDisplay);
  Wake();
  engine.Step();
  // Names the active displays in one string, so a single comparison also proves that the others
  // are hidden. The blank after "login" and "loading" is part of the expected text.
  auto shown = [&] {
    return std::string(boards.m_LoadingIndicator->ActiveSelf() ? "loading " : "") +
           (boards.m_LoginDisplay->ActiveSelf() ? "login " : "") +
           (boards.m_ErrorDisplay->ActiveSelf() ? "error" : "");
  };

  // Set before the page is displayed, because the display decides which part to show.
  engine.Service<engine::Application>().SetInternetReachability(engine::Reachability::None);
  controller->DisplayPanel("Leaderboards", true);
  Steps(2);
  EXPECT_EQ(shown(), "error");
  // {0} became the localised title "Boards"; the open brace stayed as it was.
  EXPECT_EQ(boards.m_ErrorLabel->Text(), "No Boards {without a close");

  // Closed and displayed again, so that the page looks at the new connection state.
  controller->DisplayPanel("Leaderboards", false);
  // A carrier connection counts as online, not only a local network.
  engine.Service<engine::Application>().SetInternetReachability(engine::Reachability::Carrier);
  controller->DisplayPanel("Leaderboards", true);
  Steps(1);
  EXPECT_EQ(shown(), "login ");

  boards.LoginPressed();
  StepPastPopup();
  // The press opens a popup and leaves the page as it was, with no loading indicator and no error.
  EXPECT_EQ(shown(), "login ");
  EXPECT_TRUE(controller->PanelIsOpen("MessagePopup"));
  EXPECT_EQ(popup->m_MessageLabel->Text(), "Facebook has been removed, sorry!");
  // Heading and button come from the text list, while the message above is a fixed string.
  EXPECT_EQ(popup->m_HeadingLabel->Text(), texts.GetLocalisation("menu_store_error"));
  EXPECT_EQ(popup->m_ButtonLabel->Text(), texts.GetLocalisation("menu_store_ok"));
}

// ---- Credits -------------------------------------------------------------------------------

constexpr std::string_view kCredits = R"({
  "Title": "Pelk", "Subtitle": 5,
  "Groups": [
    {"GroupName": "People", "Type": "titleandname",
     "Data": [["Art", "Jo"], ["Code", 3], ["Broken"]]},
    {"Image": "LOGO", "ImageSize": "256x128", "Type": "TwoColumnName", "Data": ["A", "B"]},
    {"GroupName": "Thanks", "Type": "SingleColumnName", "Data": ["C"]},
    {"Image": "missing", "ImageSize": "1x1", "Type": "Other"}
  ],
  "Footer": "The end"
})";

// Adds a credits page with its table, press area and a picture on top of the side menu fixture.
class CreditsTest : public SideMenusTest {
 protected:
  Credits& MakeCredits(std::string_view document) {
    // Needed by the fade in Credits::Show; the Settings panel below is where the page goes when it
    // ends.
    MakeCurtain();
    file.SetText(std::string(document));
    MakeMenu<SettingsMenu>("Settings");
    credits = &MakeMenu<Credits>("Credits");
    credits->m_CreditsFile = &file;
    engine::SceneObject& tableObject = MakeObject("Table", &credits->Owner());
    // An offset start, so that a test can tell a return to the start place from a reset to zero.
    tableObject.GetTransform().SetLocalPosition({0, -300, 0});
    credits->m_MainTable = &tableObject.AddComponent<engine::Table>();
    credits->m_MainTable->SetColumns(1);
    engine::SceneObject& area = MakeObject("Area", &credits->Owner());
    // The area receives the presses, which the tests play by calling OnPress on the listener.
    credits->m_PressButton = &engine::EventListener::Get(area);
    // In units per second: with sixty steps to the second, 600 moves the table by 10 a step and
    // 1800 by 30.
    credits->m_NormalSpeed = 600;
    credits->m_PressedSpeed = 1800;
    // The document asks for "LOGO" while this texture is called "logo", so the build has to match
    // them regardless of case.
    credits->m_Textures.push_back(&logo);
    Wake();
    engine.Step();
    return *credits;
  }

  // "name size width scale alignment text" of each child of the main table, in order.
  std::vector<std::string> Children() const {
    std::vector<std::string> out;
    const engine::Transform& tableTransform = credits->m_MainTable->Owner().GetTransform();
    for (int i = 0; i < tableTransform.ChildCount(); ++i) {
      engine::Transform* child = &tableTransform.Child(i);
      const engine::SceneObject& o = child->Owner();
      std::string row = o.Name();
      if (const engine::Label* label = o.GetComponent<engine::Label>()) {
        // Multiplies the scale by 65 to print it as a font size: an unscaled object shows 65, as
        // the spacers do.
        row += " " + std::to_string(label->Width()) + "x" + std::to_string(label->Height()) + " " +
               engine::FloatText(child->LocalScale().x * 65);
        if (!label->Text().empty()) row += " '" + label->Text() + "'";
      }
      // For a nested table the row goes on with its column count, then the width, alignment and
      // text of its cells.
      if (const engine::Table* table = o.GetComponent<engine::Table>()) {
        row += " cols " + std::to_string(table->Columns()) + ":";
        for (int c = 0; c < child->ChildCount(); ++c) {
          const engine::Label* l = child->Child(c).Owner().GetComponent<engine::Label>();
          row += " [" + std::to_string(l->Width()) + " " +
                 (l->Alignment() == engine::TextAlignment::Left    ? "L"
                  : l->Alignment() == engine::TextAlignment::Right ? "R"
                                                                   : "C") +
                 " '" + l->Text() + "']";
        }
      }
      // Pictures are found as children of a row and add their object name and size, such as
      // "Texture_LOGO 256x128".
      for (int c = 0; c < child->ChildCount(); ++c)
        if (const engine::UITexture* t = child->Child(c).Owner().GetComponent<engine::UITexture>())
          row += " " + child->Child(c).Owner().Name() + " " + std::to_string(t->Width()) + "x" +
                 std::to_string(t->Height());
      out.push_back(row);
    }
    return out;
  }

  float Y() const { return credits->m_MainTable->Owner().GetTransform().LocalPosition().y; }

  // The fixture holds the document and the texture, as the menu is only given pointers to them.
  engine::TextAsset file;
  engine::Texture logo{"logo", 4, 4};
  Credits* credits = nullptr;
};

TEST_F(CreditsTest, TheDocumentBuildsTheTableInOrder) {
  MakeCredits(kCredits);
  controller->DisplayPanel("Credits", true);
  // The numeric subtitle leaves an empty label, while the number 3 in a pair is printed. The pair
  // with only "Broken" has no cells. Title and name are aligned towards each other with two blanks
  // between cell text and edge; plain columns are centred. The last group has neither a known
  // picture nor a known type, so only spacers remain before the footer.
  EXPECT_EQ(Children(), (std::vector<std::string>{
                            "Label 722x69 72 'Pelk'",
                            "Label 812x69 64",
                            "Spacer 100x72 65",
                            "Label 812x69 64 'People'",
                            "Table cols 2: [928 R 'Art  '] [928 L '  Jo'] [928 R 'Code  '] [928 "
                            "L '  3']",
                            "Spacer 100x72 65",
                            "Label 812x69 64 Texture_LOGO 256x128",
                            "Spacer 100x16 65",
                            "Table cols 2: [928 C 'A'] [928 C 'B']",
                            "Spacer 100x72 65",
                            "Label 812x69 64 'Thanks'",
                            "Table cols 1: [928 C 'C']",
                            "Spacer 100x72 65",
                            "Spacer 100x16 65",
                            "Spacer 100x140 65",
                            "Label 1857x69 28 'The end'",
                        }));
  // The counter and the log must agree: one skip, one error line.
  EXPECT_EQ(credits->m_SkippedEntries, 1);
  EXPECT_EQ(CountLines(LogType::Error, "Credits: skipping"), 1);
}

TEST_F(CreditsTest, TheScrollEndsByItselfAndReturnsToSettings) {
  MakeCredits(kCredits);
  controller->DisplayPanel("Settings", true);
  credits->Show("Settings");
  StepPastFade();
  ASSERT_TRUE(controller->PanelIsOpen("Credits"));
  // Kept for the comparison with the second display, whose distance is shorter.
  const float firstDistance = credits->m_DeltaToMove;
  EXPECT_GT(firstDistance, 600.0f);
  const float start = Y();
  engine.Step();
  // One step at normal speed: 600 / 60 = 10.
  EXPECT_NEAR(Y() - start, 10.0f, 0.01f);
  credits->m_PressButton->OnPress(true);
  engine.Step();
  // The press counts from the next step on: 10 from before plus 1800 / 60 = 30.
  EXPECT_NEAR(Y() - start, 40.0f, 0.01f);
  credits->m_PressButton->OnPress(false);
  // Nothing is pressed from here on, so the page has to leave by itself once the distance is
  // covered. The limit of 600 steps keeps a page that never ends from hanging the test.
  ASSERT_TRUE(StepUntil([&] { return controller->PanelIsOpen("Settings"); }, 600));
  EXPECT_GE(credits->m_MovedDistance, firstDistance);
  EXPECT_FALSE(controller->PanelIsOpen("Credits"));

  // The second display scrolls only the table height, from the start place again.
  credits->Show("Settings");
  StepPastFade();
  // The first display travelled 600 more than this one. An equal distance would mean that the
  // extra was added again.
  EXPECT_FLOAT_EQ(credits->m_DeltaToMove, firstDistance - 600.0f);
  ASSERT_TRUE(StepUntil([&] { return controller->PanelIsOpen("Settings"); }, 600));
}

TEST_F(CreditsTest, ADocumentThatDoesNotParseBuildsNothingAndStillLeaves) {
  // Cut off after the colon, so the parse fails as a whole and not on a single entry.
  MakeCredits("{\"Title\": ");
  credits->Show("Settings");
  StepPastFade();
  // No partial table: a document that fails to parse leaves not even a title or a spacer.
  EXPECT_TRUE(Children().empty());
  EXPECT_EQ(CountLines(LogType::Error, "the credits document cannot be read"), 1);
  // Even with nothing to scroll the page must end and go back, or the player would be stuck on an
  // empty screen.
  ASSERT_TRUE(StepUntil([&] { return controller->PanelIsOpen("Settings"); }, 200));
}

}  // namespace
