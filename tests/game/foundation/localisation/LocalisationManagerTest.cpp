/*
 * Checks how LocalisationManager picks a language, loads its JSON table and answers lookups,
 * plurals, font replacement and scaled font sizes. Wake sets the device language and any stored
 * choice, lets the caller fill in the manager's fields, and only then activates the object,
 * because the language is chosen as it becomes active. TempDirs supplies the tables and the
 * settings folder, and it has to be wired in before the first access to settings. The
 * LocalisationChoice tests build their own Engine, while those on the LocalisationTest fixture use
 * the one from EngineTest.
 */
#include "game/foundation/localisation/LocalisationManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "engine/content/Resources.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Platform.h"
#include "game/foundation/debug/Skywisp.h"
#include "tests/engine/EngineTest.h"

namespace {

namespace fs = std::filesystem;
using engine::Engine;

// A private content root and settings directory, so each test writes the tables it reads.
class TempDirs {
 public:
  // The process id keeps parallel runs apart and the tag keeps tests apart. Whatever an aborted
  // run left under the same name is removed first, so no old table or setting leaks in.
  explicit TempDirs(const std::string& tag) {
    root = fs::temp_directory_path() / ("loc-" + std::to_string(::getpid()) + "-" + tag);
    fs::remove_all(root);
    fs::create_directories(root / "content" / "Resources");
    fs::create_directories(root / "data");
  }
  ~TempDirs() { fs::remove_all(root); }
  // The code becomes the file name, so "pt" writes pt.json. The temporary stream closes at the end
  // of the statement, which puts the table on disk before anything can load it.
  void Table(const std::string& code, const std::string& json) const {
    std::ofstream(root / "content" / "Resources" / (code + ".json")) << json;
  }
  // Points the engine at these folders; call before anything opens a store.
  void Use(Engine& e) const {
    e.Service<engine::ResourceService>().SetContentRoot(root / "content");
    e.Service<engine::PrefsService>().SetDataDirectory(root / "data");
  }
  fs::path root;
};

// Valid only while a test is running, which includes the construction of its fixture.
std::string TestName() {
  return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// The device and what the scene sets, applied before the manager wakes.
struct Device {
  std::string system = "English";
  std::string locale;
  // Empty means the key is never written, which is a first start and not the same as a stored
  // empty string.
  std::optional<std::string> stored;
};

// The returned reference belongs to the engine's object, so it must not outlive the Engine passed
// in.
LocalisationManager& Wake(Engine& e, const Device& d,
                          const std::function<void(LocalisationManager&)>& setup = {}) {
  auto& platform = e.Service<engine::Platform>();
  platform.SetSystemLanguages({d.system});
  platform.SetStaticResult("java.util.Locale", "getDefault", d.locale);
  if (d.stored) e.Service<engine::PrefsService>().Device().SetString("GameLanguage", *d.stored);
  // Created inactive, so that adding the component does not wake it before setup has filled in its
  // fields.
  engine::SceneObject& o = e.CreateObject("Localisation", nullptr, false);
  auto& m = o.AddComponent<LocalisationManager>();
  if (setup) setup(m);
  o.SetActive(true);
  return m;
}

// HasKey is asked first so that an absent key comes back as nullopt and stays distinct from a
// stored empty string.
std::optional<std::string> Stored(Engine& e) {
  auto& device = e.Service<engine::PrefsService>().Device();
  if (!device.HasKey("GameLanguage")) return std::nullopt;
  return device.GetString("GameLanguage");
}

// The gaps matter as much as the entries: there is no table for pt_br, no, nl or th, so these
// codes fall back or fail, and "Back" is in none of the three, so it reads as missing.
void WriteTables(const TempDirs& dirs) {
  dirs.Table("en", R"({"Loading": "Loading...", "Day": "{0} day", "Days": "{0} days"})");
  dirs.Table("de", R"({"Loading": "Lade..."})");
  dirs.Table("pt", R"({"Loading": "A carregar..."})");
}

TEST(LocalisationChoice, FromTheStoredSettingOrTheDevice) {
  // Chosen, loaded and stored are separate columns because they can differ. With locale pt_BR the
  // choice and the stored value are "pt_br", but no such table exists, so "en" is loaded. With
  // "no" already stored, "en" is both chosen and loaded while the setting stays "no".
  struct Case {
    const char* name;
    Device device;
    bool forceFallback;
    const char* chosen;                 // m_TempLanguage
    const char* loaded;                 // CurrentLanguage after the fallback
    std::optional<std::string> stored;  // "GameLanguage" afterwards
    const char* loading;                // the text of "Loading"
  };
  const Case cases[] = {
      {"english device", {"English", "en_GB", {}}, false, "en", "en", "en", "Loading..."},
      {"german device", {"German", "de_DE", {}}, false, "de", "de", "de", "Lade..."},
      {"brazilian locale",
       {"Portuguese", "pt_BR", {}},
       false,
       "pt_br",
       "en",
       "pt_br",
       "Loading..."},
      {"bare pt locale", {"English", "pt", {}}, false, "pt_br", "en", "pt_br", "Loading..."},
      {"portugal", {"Portuguese", "pt_PT", {}}, false, "pt", "pt", "pt", "A carregar..."},
      {"norwegian", {"Norwegian", "nb_NO", {}}, false, "no", "en", "no", "Loading..."},
      {"dutch has no table", {"Dutch", "nl_NL", {}}, false, "en", "en", "en", "Loading..."},
      {"unknown locale", {"", "", {}}, false, "en", "en", "en", "Loading..."},
      {"stored wins over device",
       {"German", "de_DE", "pt"},
       false,
       "pt",
       "pt",
       "pt",
       "A carregar..."},
      {"stored no reads as en",
       {"Norwegian", "nb_NO", "no"},
       false,
       "en",
       "en",
       "no",
       "Loading..."},
      {"stored path never reaches resources",
       {"German", "", "../de"},
       false,
       "en",
       "en",
       "../de",
       "Loading..."},
      {"force fallback neither reads nor writes",
       {"German", "de_DE", "pt"},
       true,
       "en",
       "en",
       "pt",
       "Loading..."},
      {"force fallback on a first start",
       {"German", "de_DE", {}},
       true,
       "en",
       "en",
       {},
       "Loading..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder name is the same for each case. It is deleted when the case ends and made anew
    // here, so a language stored by one case cannot steer the next. The engine is declared later
    // and is therefore destroyed before its folder goes.
    TempDirs dirs(TestName());
    WriteTables(dirs);
    Engine e;
    int errors = 0;
    // Subscribed before the manager wakes, so errors from the choice itself count. The comparison
    // adds 1 for an error line and 0 for others; falling back from a code without a table must be
    // quiet.
    e.Logs().Subscribe(
        [&](const engine::LogLine& l) { errors += l.type == engine::LogType::Error; });
    dirs.Use(e);
    auto& m = Wake(e, c.device,
                   [&](LocalisationManager& lm) { lm.m_ForceFallbackLanguage = c.forceFallback; });
    EXPECT_EQ(m.m_TempLanguage, c.chosen);
    EXPECT_EQ(m.CurrentLanguage(), c.loaded);
    EXPECT_EQ(Stored(e), c.stored);
    EXPECT_EQ(m.GetLocalisation("Loading"), c.loading);
    EXPECT_EQ(errors, 0);
  }
}

TEST(LocalisationChoice, DeviceLanguageGoesToTheFirstApplicationPage) {
  TempDirs dirs(TestName());
  WriteTables(dirs);
  Engine e;
  dirs.Use(e);
  // The console has to exist before the manager wakes, since the line is reported during waking.
  engine::SceneObject& console = e.CreateObject("Skywisp");
  Skywisp& skywisp = console.AddComponent<Skywisp>();
  Wake(e, {"Portuguese", "pt_BR", {}});
  ASSERT_TRUE(skywisp.m_ApplicationList[0]);
  // The reported code is the chosen pt_br, not the "en" that is loaded in its place.
  EXPECT_EQ(skywisp.m_ApplicationList[0]->back(), "Device Language = pt_BR");
}

// Norwegian: the first start stores "no" and looks fonts and scale up under it;
// a later start reads the stored "no" as en.
TEST(LocalisationChoice, NorwegianFirstAndLaterStarts) {
  // Declared outside the loop so that the settings folder outlives the first engine. The second
  // engine gets no stored value from Wake and finds the "no" saved by the first.
  TempDirs dirs(TestName());
  WriteTables(dirs);
  for (const char* start : {"first", "later"}) {
    SCOPED_TRACE(start);
    Engine e;
    dirs.Use(e);
    engine::Font reference("Reference"), english("English");
    auto& m = Wake(e, {"Norwegian", "nb_NO", {}}, [&](LocalisationManager& lm) {
      lm.referenceFont = &reference;
      // Font and scale are listed for en alone. The first start looks them up under "no" and finds
      // neither, leaving no replacement and scale 1; the later start looks under "en" and gets
      // both.
      lm.LanguageOverrides = {{LanguageEnum::en, &english}};
      lm.m_FontScaleOverrides = {{1.25f, LanguageEnum::en, ""}};
    });
    const bool first = std::string(start) == "first";
    EXPECT_EQ(m.m_TempLanguage, first ? "no" : "en");
    EXPECT_EQ(m.CurrentLanguage(), "en");
    EXPECT_EQ(m.GetLocalisation("Loading"), "Loading...");
    EXPECT_EQ(reference.Replacement().Get(), first ? nullptr : &english);
    EXPECT_FLOAT_EQ(m.FontScale(), first ? 1.0f : 1.25f);
    EXPECT_EQ(Stored(e), "no");
  }
}

class LocalisationTest : public engine::testing::EngineTest {
 protected:
  LocalisationTest() : dirs(TestName()) {
    WriteTables(dirs);
    dirs.Use(engine);
  }
  LocalisationManager& Make(const std::function<void(LocalisationManager&)>& setup = {}) {
    // The default device is English with an empty locale and nothing stored, so the manager starts
    // with the en table.
    return Wake(engine, {}, setup);
  }
  TempDirs dirs;
};

TEST_F(LocalisationTest, LookupsMissingTextsAndDebugWrapping) {
  auto& m = Make();
  EXPECT_EQ(m.GetLocalisation("Loading"), "Loading...");
  EXPECT_EQ(m.GetLocalisation(LocalisationEnum::Loading), "Loading...");
  // Keys are case-sensitive.
  EXPECT_EQ(m.GetLocalisation("loading"), "MISSING TEXT - loading");
  EXPECT_EQ(m.GetLocalisation(LocalisationEnum::Back), "MISSING TEXT - Back");
  // A value without an entry in the enum is shown by its number instead of a name.
  EXPECT_EQ(m.GetLocalisation(LocalisationEnum(600)), "MISSING TEXT - 600");
  // The key is the enum table's entry name, which here differs from the C++ enumerator.
  EXPECT_EQ(m.GetLocalisation(LocalisationEnum::Platform_), "MISSING TEXT - _Platform");
  EXPECT_TRUE(m.HasLocalisation("Day"));
  EXPECT_FALSE(m.HasLocalisation("Back"));

  // Only a count of exactly 1 takes "Day"; 0 and negative counts take "Days". The "{0}" is
  // returned unfilled, so putting the number in is left to the caller.
  for (auto [count, text] :
       {std::pair{1, "{0} day"}, {0, "{0} days"}, {2, "{0} days"}, {-1, "{0} days"}})
    EXPECT_EQ(m.GetLocalisationPlural("Day", count), text) << count;

  m.m_Debug = true;
  // Debug brackets mark texts that came from the table, so a missing one stays unwrapped.
  EXPECT_EQ(m.GetLocalisation("Loading"), "[Loading...]");
  EXPECT_EQ(m.GetLocalisation("Back"), "MISSING TEXT - Back");
  EXPECT_EQ(CountLines(engine::LogType::Error) + CountLines(engine::LogType::Warning), 0);
}

TEST_F(LocalisationTest, LoadingSwitchesDropsAndReloads) {
  auto& m = Make();
  int calls = 0;
  m.LoadLanguageCallback([&] { ++calls; });

  m.LoadLocalisation("en");  // already loaded: nothing, not even the callback
  EXPECT_EQ(calls, 0);

  m.LoadLocalisation("de");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(m.GetLocalisation("Loading"), "Lade...");

  // A failed switch leaves no table, but the code and the Thai flag move on.
  m.LoadLocalisation("th");
  // The callback runs after a failed load too, so listeners must not take it as proof that a table
  // is there.
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(m.m_Loaded);
  EXPECT_EQ(m.CurrentLanguage(), "th");
  EXPECT_TRUE(m.thaiStyling);
  EXPECT_EQ(m.GetLocalisation("Loading"), "MISSING TEXT - Loading");
  m.LoadLocalisation("th");  // not loaded, so it tries again
  EXPECT_EQ(calls, 3);

  m.LoadLocalisation("de");
  m.PurgeLocalisation();
  // Purging drops the texts but keeps the code. The next load of "de" must therefore look at
  // whether a table is loaded, not just compare codes, or it would return early.
  EXPECT_EQ(m.CurrentLanguage(), "de");
  EXPECT_EQ(m.GetLocalisation("Loading"), "MISSING TEXT - Loading");
  m.LoadLocalisation("de");
  // Three calls up to the second "th", then one for each of the two "de" loads; the purge adds
  // none.
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(m.GetLocalisation("Loading"), "Lade...");
  EXPECT_FALSE(m.thaiStyling);
}

TEST_F(LocalisationTest, MalformedTablesLoadNothingAndNullMembersReadAsMissing) {
  // Valid JSON, but a table has to be an object.
  dirs.Table("fr", R"(["not", "an", "object"])");
  dirs.Table("es", R"({"Loading": null, "Back": "Volver", "Count": 5, "On": true})");
  auto& m = Make();

  m.LoadLocalisation("fr");
  EXPECT_FALSE(m.m_Loaded);
  EXPECT_EQ(CountLines(engine::LogType::Error, "\"fr\""), 1);
  EXPECT_EQ(m.GetLocalisation("Loading"), "MISSING TEXT - Loading");

  // The language choice falls back when the chosen table is malformed.
  engine.Service<engine::PrefsService>().Device().SetString("GameLanguage", "fr");
  // Waking left "en" here. It is emptied so that the earlier choice does not carry into this one.
  m.m_TempLanguage.clear();
  m.FindLanguage();
  EXPECT_EQ(m.CurrentLanguage(), "en");
  EXPECT_EQ(m.GetLocalisation("Loading"), "Loading...");

  m.LoadLocalisation("es");
  EXPECT_TRUE(m.m_Loaded);
  EXPECT_EQ(m.GetLocalisation("Loading"), "MISSING TEXT - Loading");
  EXPECT_EQ(m.GetLocalisation("Back"), "Volver");
  // Numbers and booleans are returned as their JSON text; only null counts as missing.
  EXPECT_EQ(m.GetLocalisation("Count"), "5");
  EXPECT_EQ(m.GetLocalisation("On"), "true");
}

// Broken tables through the real loader: one error naming the table and the reason, no table,
// and the game goes on.
TEST_F(LocalisationTest, BrokenTablesGiveOneErrorAndNoTable) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL and the bytes after it; built from a plain literal, the string
  // would end at the NUL and hold a valid table. The last case nests 200,000 arrays, far past the
  // 128-level limit, so the loader has to refuse it instead of descending.
  const std::pair<std::string, const char*> cases[] = {
      {R"({"Loading": "Laden", "Count": 1e400})", "number overflow"},
      {"{\"Loading\": \"Laden\"}\0garbage"s, "a NUL byte"},
      {R"({"Loading": "Laden"} {"Back": "Terug"})", "parse error"},
      {R"({"Loading": )" + std::string(200'000, '[') + std::string(200'000, ']') + "}",
       "nested deeper than 128 levels"},
  };
  auto& m = Make();
  for (const auto& [table, why] : cases) {
    SCOPED_TRACE(why);
    std::ofstream(dirs.root / "content" / "Resources" / "nl.json", std::ios::binary) << table;
    // Earlier lines are dropped so that the counts belong to this table alone. Since the previous
    // "nl" never loaded, the same code is tried again.
    lines.clear();
    m.LoadLocalisation("nl");
    EXPECT_FALSE(m.m_Loaded);
    // The three counts together show that a single error line carries both the table's name and
    // the reason.
    EXPECT_EQ(CountLines(engine::LogType::Error), 1);
    EXPECT_EQ(CountLines(engine::LogType::Error, "\"nl\""), 1);
    EXPECT_EQ(CountLines(engine::LogType::Error, why), 1);
    EXPECT_EQ(m.GetLocalisation("Loading"), "MISSING TEXT - Loading");
  }
}

TEST_F(LocalisationTest, FontAndScaleFollowTheChosenCodeOnlyInFindLanguage) {
  engine::Font reference("Reference"), latin("Latin"), thai("Thai");
  reference.SetReplacement(&latin);
  auto& m = Make([&](LocalisationManager& lm) {
    lm.m_EditorOverride = true;
    lm.m_EditorLanguage = LanguageEnum::th;  // no table: en loads
    lm.referenceFont = &reference;
    // Both lists name th twice, and the first match wins: Thai over Latin, and 1.25 over 2.
    lm.LanguageOverrides = {{LanguageEnum::th, &thai}, {LanguageEnum::th, &latin}};
    lm.m_FontScaleOverrides = {{1.25f, LanguageEnum::th, ""}, {2, LanguageEnum::th, ""}};
  });
  EXPECT_EQ(m.CurrentLanguage(), "en");
  // The flag follows the code loaded last, which is the fallback en, while font and scale follow
  // the chosen th.
  EXPECT_FALSE(m.thaiStyling);
  EXPECT_EQ(reference.Replacement().Get(), &thai);
  EXPECT_FLOAT_EQ(m.FontScale(), 1.25f);

  m.LoadLocalisation("de");  // a switch keeps font and scale
  EXPECT_EQ(reference.Replacement().Get(), &thai);
  EXPECT_FLOAT_EQ(m.FontScale(), 1.25f);

  // No match: the scale goes back to 1, the font stays.
  m.m_EditorLanguage = LanguageEnum::de;
  m.FindLanguage();
  EXPECT_EQ(reference.Replacement().Get(), &thai);
  EXPECT_FLOAT_EQ(m.FontScale(), 1.0f);
}

TEST_F(LocalisationTest, ScaledFontSizesRoundHalfToEven) {
  auto& m = Make();
  // Exact halves go to the even neighbour: 30 x 1.25 = 37.5 gives 38, but 26 x 1.25 = 32.5 gives
  // 32, where rounding half up would give 33. Likewise 10.5 gives 10 and 11.5 gives 12.
  const struct {
    int size;
    float scale;
    int expected;
  } cases[] = {{30, 1.25f, 38}, {26, 1.25f, 32}, {20, 1, 20},   {21, 0.5f, 10},
               {23, 0.5f, 12},  {0, 1.25f, 0},   {40, 1.1f, 44}};
  for (auto c : cases) {
    m.m_FontScale = c.scale;
    EXPECT_EQ(m.GetScaledFontSize(c.size), c.expected) << c.size << " x " << c.scale;
  }
}

}  // namespace
