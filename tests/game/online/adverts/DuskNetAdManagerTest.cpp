// The advert manager over the real engine with its advert stand-ins: which sectors the priority
// list builds, the providers' tiers, order and tags, where the list comes from, and lists that
// cannot be read.

#include "game/online/adverts/DuskNetAdManager.h"

#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "game/online/adverts/AdProviderRegistry.h"
#include "tests/game/online/adverts/AdvertFixture.h"

namespace {

using namespace advert_testing;
using Version = DuskNetAdManager::VersionComparison;

class DuskNetAdManagerTest : public AdvertTest {};

struct BuildCase {
  const char* name;
  std::string sector;
  std::string appVersion;
  std::string board;
  bool gameRefuses;
  bool built;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const BuildCase& c, std::ostream* os) {
  *os << c.name;
}

// The plain function pointer takes only lambdas without captures. Each change starts from the
// default Meta, so a case differs from the plain one just in what it sets.
std::string With(void (*change)(Meta&)) {
  Meta meta;
  change(meta);
  return SectorJson("Menu", {"StandInA"}, meta);
}

std::vector<BuildCase> BuildCases() {
  return {
      {"plain", With([](Meta&) {}), "1.9.5", "headless", false, true},
      {"no_metadata", SectorJson("Menu", {"StandInA"}, std::nullopt), "1.9.5", "headless", false,
       false},
      {"no_providers", SectorJson("Menu", {}), "1.9.5", "headless", false, false},
      {"version_blacklisted", With([](Meta& m) { m.versions = "1.9.5,1.9.6"; }), "1.9.6",
       "headless", false, false},
      {"blank_after_the_comma_never_matches", With([](Meta& m) { m.versions = "1.9.5, 1.9.6"; }),
       "1.9.6", "headless", false, true},
      {"minimum_1_2_passes_1_1_9", With([](Meta& m) { m.minVersion = "1.2"; }), "1.1.9", "headless",
       false, true},
      {"minimum_2_0_fails_1_9_5", With([](Meta& m) { m.minVersion = "2.0"; }), "1.9.5", "headless",
       false, false},
      {"beta_fails", With([](Meta& m) { m.minVersion = "beta"; }), "1.9.5", "headless", false,
       false},
      {"board_blacklisted", With([](Meta& m) { m.device = "foo,HEADLESS"; }), "1.9.5", "headless",
       false, false},
      {"an_empty_blacklist_names_no_board", With([](Meta&) {}), "", "", false, true},
      {"missing_blacklists_have_no_items", With([](Meta& m) {
         m.device.reset();
         m.versions.reset();
       }),
       "1.9.5", "headless", false, true},
      {"the_games_own_test_refuses", With([](Meta&) {}), "1.9.5", "headless", true, false},
  };
}

class SectorBuildTest : public AdvertTest, public ::testing::WithParamInterface<BuildCase> {};

// Drives the manager without PelkAdverts, so the test itself subscribes to initialise the
// providers that are announced. The board, list, subscription and refusal hook are all in place
// before Init, since that call reads the list and builds the sectors.
TEST_P(SectorBuildTest, ASectorIsBuiltOnlyWhenItPassesEveryTest) {
  const BuildCase& c = GetParam();
  engine.Service<engine::Platform>().SetBoardName(c.board);
  PutList(ListJson({c.sector}, {"StandInA"}));
  DuskNetAdManager& manager =
      *DuskNetAdManager::CreateInstance(DuskNetAdManager::LoggingMode::Silent);
  DuskNetAdManager::OnPluginCreated().Subscribe(
      [](std::shared_ptr<IAdProvider> p, const std::vector<std::string>& t) { p->init({}, t); });
  if (c.gameRefuses)
    DuskNetAdManager::CustomMetaDataValidationMethod() = [](const std::string&, const auto&) {
      return false;
    };
  manager.Init(std::make_shared<NullNetter>(), c.appVersion, 3);
  EXPECT_EQ(manager.FindSector("Menu") != nullptr, c.built);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SectorBuildTest, ::testing::ValuesIn(BuildCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The result places the second version against the first. 1.2 and 1.1.9 agree at the first
// position, so Equal is final and 2 is never compared with 1. In x.3 and 1.4 the x is skipped, and
// 4 over 3 gives Greater. When no position holds two numbers, as with beta, the answer is Lesser.
TEST_F(DuskNetAdManagerTest, VersionsAreDecidedAtTheFirstPositionWithTwoNumbers) {
  EXPECT_EQ(DuskNetAdManager::_CompareVersion("1.2", "1.1.9"), Version::Equal);
  EXPECT_EQ(DuskNetAdManager::_CompareVersion("2.0", "1.9.5"), Version::Lesser);
  EXPECT_EQ(DuskNetAdManager::_CompareVersion("x.3", "1.4"), Version::Greater);
  EXPECT_EQ(DuskNetAdManager::_CompareVersion("beta", "1.9.5"), Version::Lesser);
  // Parts that are not plain 32-bit numbers never decide, and never throw.
  EXPECT_EQ(DuskNetAdManager::_CompareVersion("99999999999.1", "1.2"), Version::Greater);
  // Signs disqualify both parts, leaving no position to decide. Reading -1 as a number would have
  // given Greater, and reading only +2 as 2 would have given Equal.
  EXPECT_EQ(DuskNetAdManager::_CompareVersion("-1.+2", "1.2"), Version::Lesser);
}

TEST_F(DuskNetAdManagerTest, TiersOrderAndTagsFollowTheList) {
  Meta tagged;
  // MetaJson escapes this object into a string, so the tags reach the manager as JSON inside JSON.
  // Unlisted has no entry here and so ends up with no tag.
  tagged.misc = R"({"PluginTags": {"StandInA": "a-tag", "StandInB": "b-tag"}})";
  // The tier written for rich still applies to Rich, so that match ignores case. Unlisted is
  // missing from AllProviders too, yet is made because a sector names it.
  PutList(ListJson({SectorJson("First", {"StandInA", "StandInB"}, tagged),
                    SectorJson("Menu", {"Rich", "StandInB", "StandInA", "Unlisted"}, tagged)},
                   {"StandInA", "StandInB", "Rich"}, {{"rich", 4}, {"StandInB", 2}}));
  StartAdverts();
  std::vector<std::string> made;
  for (const auto& provider : Manager().Providers()) made.push_back(provider->getName());
  // The tier-4 provider is never made; one missing from the tier list has tier 1.
  EXPECT_EQ(made, (std::vector<std::string>{"StandInA", "StandInB", "Unlisted"}));
  EXPECT_EQ(CountLines(engine::LogType::Info, "[AdvertStandIn] Rich"), 0);
  DVAdSector* menu = Manager().FindSector("menu");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->entries.size(), 3u);
  EXPECT_EQ(menu->entries[0].provider->getName(), "StandInB");
  EXPECT_EQ(menu->entries[0].tag, "b-tag");
  EXPECT_EQ(menu->entries[1].provider->getName(), "StandInA");
  EXPECT_EQ(menu->entries[1].tag, "a-tag");
  EXPECT_EQ(menu->entries[2].tag, std::nullopt);
  // Both sectors give StandInA the same tag, yet it is initialised once with that tag listed once.
  EXPECT_EQ(StandIn("StandInA").InitTags(), (std::vector<std::vector<std::string>>{{"a-tag"}}));
  // Ready asks the entries in priority order, and stops at the first that can show.
  StandIn("StandInB").SetAvailable(engine::AdvertKind::RewardedVideo, false);
  EXPECT_TRUE(menu->isReady());
  EXPECT_EQ(StandIn("StandInB").Calls().back().tag, "b-tag");
  EXPECT_EQ(StandIn("StandInA").Calls().back().operation, "isAvailable");
}

TEST_F(DuskNetAdManagerTest, TheProfileCopyWinsAndTheShippedOneSetsOnlyTheVersion) {
  {
    StartAdverts();
    EXPECT_NE(Manager().FindSector("saveme"), nullptr);
    EXPECT_EQ(Manager().FindSector("saveme")->sectorName, "SaveMe");
    EXPECT_FALSE(Has(DuskNetAdManager::LOCAL_CACHE_KEY));
    int32_t version = -1;
    EXPECT_TRUE(user->GetSetting(DuskNetAdManager::LOCAL_VERSION, version));
    EXPECT_EQ(version, 0);
  }
  // Loading this list replaces the old sectors instead of adding to them, which is why SaveMe is
  // gone afterwards.
  PutList(ListJson({SectorJson("OnlyMine", {"StandInA"})}, {"StandInA"}, {}, "", 1));
  Manager().GetOrLoadPriorityList();
  EXPECT_NE(Manager().FindSector("ONLYMINE"), nullptr);
  EXPECT_EQ(Manager().FindSector("SaveMe"), nullptr);
}

TEST_F(DuskNetAdManagerTest, ListsThatCannotBeReadChangeNothingAndNeverThrow) {
  const std::string good = ListJson({SectorJson("Menu", {"StandInA"})}, {"StandInA"});
  PutList(good);
  StartAdverts();
  ASSERT_NE(Manager().FindSector("Menu"), nullptr);
  DuskNetAdManager::SetLogMode(DuskNetAdManager::LoggingMode::Verbose);
  // Among these are an array in place of an object, a fractional version, and objects without
  // Sectors or without AllProviders. The last has an empty Sectors list, so accepting it would
  // remove the Menu sector that the loop checks for.
  const std::string bad[] = {
      "",
      "not json",
      "[1, 2]",
      R"({"DataVersion": 1.5})",
      R"({"DataVersion": 2, "AllProviders": ["StandInA"]})",
      R"({"Sectors": [], "DataVersion": 2})",
  };
  for (const std::string& text : bad) {
    SCOPED_TRACE(text);
    PutList(text);
    EXPECT_NO_THROW(Manager().GetOrLoadPriorityList());
    EXPECT_NE(Manager().FindSector("Menu"), nullptr);
  }
  EXPECT_GE(CountLines(engine::LogType::Error, "[Advert]"), 6);
  // Elements that read as nothing, repeated names and unknown types are passed over.
  Meta odd;
  odd.type = "Banner";
  // Sector names are compared without case, so MENU repeats Menu and the first one stays. Odd is
  // still built, with type Unknown, but does not report as available.
  PutList(ListJson({"null", SectorJson("Menu", {"StandInA"}), SectorJson("MENU", {"StandInB"}),
                    SectorJson("Odd", {"StandInA"}, odd)},
                   {"StandInA", "StandInB"}));
  Manager().GetOrLoadPriorityList();
  ASSERT_NE(Manager().FindSector("menu"), nullptr);
  EXPECT_EQ(Manager().FindSector("menu")->sectorName, "Menu");
  ASSERT_NE(Manager().FindSector("Odd"), nullptr);
  EXPECT_EQ(Manager().FindSector("Odd")->sectorType, AdType::Unknown);
  EXPECT_FALSE(Manager().isAdSectorAvailable("Odd"));
}

TEST_F(DuskNetAdManagerTest, WithoutAPlugInEverySectorIsValidatedAndNoneBuilt) {
  // Removed before StartAdverts so that Init finds no plug-in for the only provider. The sector
  // then passes validation but has no provider to hold, so it is not built.
  AdProviderRegistry::Unregister("StandInA");
  PutList(ListJson({SectorJson("Menu", {"StandInA"})}, {"StandInA"}));
  // Set before starting, so that the validation message counted below is logged.
  user->SetSetting(PelkAdverts::VERBOSE_LOGGING_KEY, true);
  StartAdverts();
  EXPECT_EQ(CountLines(engine::LogType::Info, "[Advert]Sector'Menu' has passed validation checks."),
            1);
  EXPECT_EQ(Manager().FindSector("Menu"), nullptr);
  EXPECT_TRUE(Manager().Providers().empty());
}

}  // namespace
