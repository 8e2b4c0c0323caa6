// The old edition's save import: reading the two old files from a real data directory, the
// failures that leave the profile untouched, and applying a pack to a real profile over a
// small catalogue that keeps the old character names, as the shipped one does.

#include "game/profile/IosDataRecovery.h"

#include <map>
#include <optional>

#include "game/profile/User.h"
#include "game/profile/store/StoreClasses.h"
#include "game/profile/store/StoreFrontManager.h"
#include "game/profile/trolley/TrolleyConfiguration.h"
#include "tests/game/profile/StoreTestSupport.h"

namespace {

using namespace store_test;
using engine::LogType;
// An old save and progress file are turned into a DataPack by RecoverData, and ApplyRecoveredData
// writes such a pack to the current User. The tests treat the two halves apart: reading checks the
// pack's fields, or that a failure leaves the profile's files unchanged, while applying starts
// from a pack built by hand. Refund amounts come from the prices in the store catalogue, so
// InstallCatalogue has to run before a pack is applied where refunds matter. Old names are matched
// to catalogue names along the way.
PELK_USING_STORE_AREAS;
using DataPack = IosDataRecovery::DataPack;
using NamedCounts = IosDataRecovery::NamedCounts;

// The first three lines are distance, gold and the tutorial flag; the fourth is a run of name and
// value pairs. The prefix of a name picks the list it goes to, so body_golden becomes the body
// golden. The last name has no value and leaves no trace in the pack.
constexpr std::string_view kSave =
    "1234\r\n500\r\n0\r\n"
    "body_golden;1;character_snoop;1;improved_magnet;3;helmet;2;rocket;4;mystery_box;1;"
    "wheel_fast;1;enable_scene_desert;1;all_upgrades;1;tail\r\n";

// Starts with a byte order mark and holds a comment and a padded number, all of which the reader
// has to get past. Gold and Utility_Count_Battery are keys of the profile itself, so they must not
// come in as counters.
constexpr std::string_view kProgress =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<progress>\n"
    "  <Counters>\n"
    "    <!-- a comment is no counter -->\n"
    "    <deaths>7</deaths>\n"
    "    <witch_hunt_count> 3 </witch_hunt_count>\n"
    "    <custom_thing>5</custom_thing>\n"
    "    <Gold>999</Gold>\n"
    "    <Utility_Count_Battery>9</Utility_Count_Battery>\n"
    "  </Counters>\n"
    "  <Unlocked><thing>1</thing></Unlocked>\n"
    "  <Other/>\n"
    "</progress>\n";

// A null cost or reward leaves that list unset, which gives the catalogue items that the recovery
// has to pass over.
std::shared_ptr<StoreItem> Item(std::shared_ptr<StoreCostPackage> cost,
                                std::shared_ptr<StoreRewardPackage> reward) {
  auto item = std::make_shared<StoreItem>();
  item->Name = "item";
  if (cost) item->Costs = std::vector<std::shared_ptr<StoreCostPackage>>{cost};
  if (reward) item->Rewards = std::vector<std::shared_ptr<StoreRewardPackage>>{reward};
  return item;
}

std::shared_ptr<StoreCostPackage> Gold(int32_t coins) {
  auto cost = std::make_shared<CoinPackage>();
  cost->Coins = coins;
  return cost;
}

std::shared_ptr<StoreRewardPackage> Character(std::string name) {
  auto reward = std::make_shared<CharacterRewardPackage>();
  reward->Character = std::move(name);
  return reward;
}

std::shared_ptr<StoreRewardPackage> World(std::string name) {
  auto reward = std::make_shared<WorldRewardPackage>();
  reward->NameKey = std::move(name);
  return reward;
}

// All levels share one name key and differ in Level alone, so a refund has to look at both.
std::shared_ptr<StoreRewardPackage> Magnet(int32_t level) {
  auto reward = std::make_shared<GoldMagnetUpgrade>();
  reward->NameKey = "improved_magnet";
  reward->Level = level;
  return reward;
}

std::shared_ptr<StoreFront> Front(std::string name, std::vector<std::shared_ptr<StoreItem>> items) {
  auto front = std::make_shared<StoreFront>();
  front->Name = std::move(name);
  front->Items = std::move(items);
  return front;
}

class IosDataRecoveryTest : public BootedTest {
 protected:
  // The step lets the new User start up, and the log is cleared after it, so that later line
  // counts cover the recovery alone.
  User& BootProfile() {
    Boot();
    User& user = engine->CreateObject("Profile").AddComponent<User>();
    Steps(1);
    lines.clear();
    return user;
  }

  // The catalogue holds awkward entries on purpose: items without a reward or a matching one, a
  // world sold among the characters for 2, a character with a real-money price, and a magnet with
  // levels 1, 2 and 4 but no 3.
  void InstallCatalogue(bool withCharacters = true) {
    StoreFrontManager::StoreFrontArray fronts;
    if (withCharacters)
      fronts.push_back(
          Front("Characters",
                {Item(Gold(1), nullptr), Item(Gold(2), World("desert")),
                 Item(Gold(300), Character("snoop_troll")), Item(Gold(200), Character("viking")),
                 Item(std::make_shared<InAppPurchaseCost>(), Character("ninja"))}));
    fronts.push_back(
        Front("Worlds", {Item(Gold(1000), World("Desert")), Item(Gold(500), World("mine"))}));
    fronts.push_back(Front("Powerups", {Item(Gold(100), Magnet(1)), Item(Gold(200), Magnet(2)),
                                        Item(Gold(400), Magnet(4))}));
    StoreFrontManager::SetStoreFrontData(std::optional(fronts));
  }

  // Without progress text nothing is written, but a progress.xml already there is not removed
  // either; a test that needs it absent has to delete it first.
  void WriteOldFiles(std::string_view save, std::optional<std::string_view> progress) {
    WriteFile(DataDir() / "savedata.dat", save);
    if (progress) WriteFile(DataDir() / "progress.xml", *progress);
  }

  int32_t Int(std::string_view key) {
    int32_t value = 0;
    User::Instance()->GetSetting(key, value);
    return value;
  }
  // Starts from false, so a false result alone does not prove that the setting was stored; pair it
  // with HasSetting where that matters.
  bool Flag(std::string_view key) {
    bool value = false;
    User::Instance()->GetSetting(key, value);
    return value;
  }
  std::string Text(std::string_view key) {
    std::string value;
    User::Instance()->GetSetting(key, value);
    return value;
  }

  // Every file of the data directory but the old ones, with its bytes.
  std::map<std::string, std::string> ProfileFiles() {
    // A map sorted by name makes two snapshots comparable whatever order the directory is listed
    // in.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(DataDir())) {
      const std::string name = entry.path().filename().string();
      if (name != "savedata.dat" && name != "progress.xml") files[name] = ReadFile(entry.path());
    }
    return files;
  }
};

TEST_F(IosDataRecoveryTest, TheOldFilesBecomeAPack) {
  BootProfile();
  // The choices that were active in the old edition come from the device settings, not from the
  // two files, and lose their prefix as the unlocks do.
  Device().SetString("Character.all", "character_snoop");
  Device().SetString("Visual.body", "golden");
  Device().SetString("MusicVolume", "0.4");
  WriteOldFiles(kSave, kProgress);

  const DataPack pack = IosDataRecovery::RecoverData();
  EXPECT_EQ(pack.Distance, 1234);
  EXPECT_EQ(pack.Gold, 500);
  EXPECT_FALSE(pack.Tutorial);
  // A new pack already holds the default parts, and recovered ones are added behind them.
  EXPECT_EQ(pack.TrolleyBodies, (std::vector<std::string>{"default1", "golden"}));
  EXPECT_EQ(pack.TrolleyWheels, (std::vector<std::string>{"default", "fast"}));
  EXPECT_EQ(pack.TrolleyRears, (std::vector<std::string>{"default"}));
  EXPECT_EQ(pack.TrolleyAccessories, (std::vector<std::string>{"default"}));
  EXPECT_EQ(pack.Characters, (std::vector<std::string>{"snoop"}));
  EXPECT_EQ(pack.Worlds, (std::vector<WorldsEnum>{WorldsEnum::desert}));
  EXPECT_EQ(pack.Upgrades, (NamedCounts{{"improved_magnet", 3}, {"all_upgrades", 1}}));
  // Power-ups are stored under the profile's own keys, and the name may change too: rocket becomes
  // StartRocket.
  EXPECT_EQ(pack.Powerups,
            (NamedCounts{{"Utility_Count_Helmet", 2}, {"Utility_Count_StartRocket", 4}}));
  EXPECT_EQ(pack.OneOffs, (std::vector<std::string>{"mystery_box"}));
  // Renamed, kept, or skipped where the name is one of the profile's own keys.
  EXPECT_EQ(pack.Counters,
            (NamedCounts{{"DeathsTotal", 7}, {"WitchHuntToken", 3}, {"custom_thing", 5}}));
  EXPECT_EQ(CountLines(LogType::Info, "Counter detected: deaths = 7"), 1);
  EXPECT_EQ(CountLines(LogType::Warning, "Skipping the old counter Gold"), 1);
  EXPECT_EQ(CountLines(LogType::Warning, "Skipping the old counter Utility_Count_Battery"), 1);
  // An unknown element is reported as an error but does not stop the reading.
  EXPECT_EQ(CountLines(LogType::Error, "Unknown XmlNode Child: Other"), 1);
  EXPECT_EQ(pack.CurrentCharacter, "snoop");
  EXPECT_EQ(pack.CurrentBody, "golden");
  // An absent old part setting reads empty.
  EXPECT_EQ(pack.CurrentWheel, "");
  EXPECT_FLOAT_EQ(pack.MusicVolume, 0.4f);
  // No sound volume was set on the device, so this is the value used in its absence.
  EXPECT_FLOAT_EQ(pack.SoundVolume, 0.7f);
}

TEST_F(IosDataRecoveryTest, WithoutTheSaveOrWithFewLinesANewPackIsAnswered) {
  BootProfile();
  EXPECT_EQ(IosDataRecovery::RecoverData().CurrentCharacter, "pelk");
  // Two values are fewer than the three that a save needs, so the 5 must not be taken as gold: the
  // answer is a new pack with a warning.
  WriteOldFiles("12\r5\r", std::nullopt);
  const DataPack pack = IosDataRecovery::RecoverData();
  EXPECT_EQ(pack.Gold, 0);
  EXPECT_EQ(CountLines(LogType::Warning, "Not enough lines, something is not right:\n12\r5\r"), 1);
  // Three lines with no unlocks still need the progress file.
  WriteOldFiles("1\n2\n1", "<p/>");
  // The gold is the second line of the save, and an empty progress root is enough for the read to
  // succeed.
  EXPECT_EQ(IosDataRecovery::RecoverData().Gold, 2);
  EXPECT_EQ(CountLines(LogType::Info, "there was no data to read for unlocks."), 1);
}

TEST_F(IosDataRecoveryTest, AFailedReadRaisesAndLeavesTheProfileAsItWas) {
  struct Case {
    const char* name;
    std::string save;
    std::optional<std::string> progress;
  };
  const std::string good = "<p><Counters><deaths>1</deaths></Counters></p>";
  // Duplicates are found after renaming: helmet and Helmet lead to the same power-up, and deaths
  // and DeathsTotal to the same counter. 4294967296 is 2 to the 32nd, which would wrap to 0 if it
  // were cut to 32 bits. World names are case-sensitive here, so enable_scene_Desert is unknown.
  // The last save has 6 bytes more than 1 MiB, 1048582 in all.
  const Case cases[] = {
      {"malformed number", "12a\n1\n1\n", good},
      {"number beyond 32 bits", "1\n4294967296\n1\n", good},
      {"negative gold", "1\n-5\n1\n", good},
      {"negative upgrade level", "1\n1\n1\nmagnet;-1", good},
      {"malformed pair value", "1\n1\n1\nbody_x;one", good},
      {"duplicate upgrade", "1\n1\n1\nmagnet;1;magnet;2", good},
      {"duplicate power-up", "1\n1\n1\nhelmet;1;Helmet;2", good},
      {"duplicate counter", "1\n1\n1\n",
       "<p><Counters><deaths>1</deaths><DeathsTotal>2</DeathsTotal></Counters></p>"},
      {"malformed counter", "1\n1\n1\n", "<p><Counters><deaths>x</deaths></Counters></p>"},
      {"unknown world", "1\n1\n1\nenable_scene_Desert;1", good},
      {"missing progress file", "1\n1\n1\n", std::nullopt},
      {"doctype", "1\n1\n1\n", "<!DOCTYPE p [<!ENTITY a \"b\">]><p><Counters/></p>"},
      {"save over 1 MiB", "1\n1\n1\n" + std::string(1 << 20, '1'), good},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    User& user = BootProfile();
    // Gives the profile something of its own to lose before the snapshot is taken.
    user.AddGold(10);
    Steps(1);
    // A file left by the case before would hide the missing one, as WriteOldFiles does not delete
    // it.
    fs::remove(DataDir() / "progress.xml");
    WriteOldFiles(c.save, c.progress);
    const auto before = ProfileFiles();
    EXPECT_THROW(IosDataRecovery::RecoverData(), RecoveryError);
    // Steps after the failure give a delayed save the chance to show up before the files are
    // compared.
    Steps(2);
    EXPECT_EQ(ProfileFiles(), before);
  }
}

TEST_F(IosDataRecoveryTest, APackBecomesUnlocksRefundsAndSettings) {
  User& user = BootProfile();
  InstallCatalogue();
  // The body is unlocked beforehand, so applying a pack that lists it again has to cope with a
  // repeat.
  TrolleyConfiguration::UnlockBody("golden");
  // Part of the later refund: these 50 plus 100 for level 1 and 200 for level 2 make 350.
  user.LogMoneyForUpgradeRefund(50);
  DataPack pack;
  pack.Gold = 500;
  pack.Tutorial = false;
  pack.TrolleyBodies.push_back("golden");
  pack.TrolleyWheels.push_back("fast");
  // snoop is found as snoop_troll for 300 and viking costs 200, which makes the 500 expected
  // below; ninja and nobody add nothing.
  pack.Characters = {"snoop", "viking", "ninja", "nobody"};
  // desert matches the catalogue's Desert despite the capital, and 1000 plus 500 gives 1500. The
  // desert offered for 2 among the characters is not counted.
  pack.Worlds = {WorldsEnum::desert, WorldsEnum::mine};
  pack.Upgrades = {{"improved_magnet", 3}};
  pack.Powerups = {{"Utility_Count_Helmet", 2}};
  pack.Counters = {{"DeathsTotal", 7}, {"custom_thing", 5}};
  pack.CurrentCharacter = "snoop";
  pack.CurrentBody = "golden";
  // An empty part name means that no choice was recovered, so no active wheel may be stored.
  pack.CurrentWheel = "";
  const int32_t goldBefore = user.CurrentGold();

  IosDataRecovery::ApplyRecoveredData(pack);

  EXPECT_TRUE(TrolleyConfiguration::IsWheelUnlocked("fast"));
  // Characters under the catalogue's spelling, and as written.
  EXPECT_TRUE(Flag("UnlockedCharacter_snoop_troll"));
  EXPECT_TRUE(Flag("UnlockedCharacter_snoop"));
  EXPECT_TRUE(Flag("UnlockedCharacter_viking"));
  EXPECT_TRUE(Flag("UnlockedCharacter_nobody"));
  // A real-money price and an unknown character count 0.
  EXPECT_EQ(user.GetRefundableCharactersAmount(), 500);
  EXPECT_TRUE(Flag("UnlockedWorld_desert"));
  EXPECT_EQ(user.GetRefundableWorldsAmount(), 1500);
  // Levels 1 and 2 are paid for; the nearest level below 3 is stored; the sum adds to what
  // the profile held.
  EXPECT_EQ(user.GetRefundableUpgradeAmount(), 350);
  ASSERT_TRUE(user.GetCurrentUpgrade<GoldMagnetUpgrade>());
  EXPECT_EQ(user.GetCurrentUpgrade<GoldMagnetUpgrade>()->Level, 2);
  EXPECT_EQ(CountLines(LogType::Info, "Yes we came close with level: 2"), 1);
  EXPECT_EQ(Int("Utility_Count_Helmet"), 2);
  EXPECT_EQ(Int("DeathsTotal"), 7);
  EXPECT_EQ(Int("custom_thing"), 5);
  EXPECT_EQ(user.CurrentGold(), goldBefore + 500);
  EXPECT_EQ(user.LoadCurrentCharacter().Character.value_or(""), "snoop_troll");
  EXPECT_EQ(Text("ActiveTrolleyBody"), "golden");
  EXPECT_FALSE(user.HasSetting("ActiveTrolleyWheels"));
  EXPECT_FALSE(Flag("ShowTutorial"));
  // Tells a stored false from a setting that was never written.
  EXPECT_TRUE(user.HasSetting("ShowTutorial"));
}

TEST_F(IosDataRecoveryTest, AllStopsTheRefundSums) {
  User& user = BootProfile();
  InstallCatalogue();
  DataPack pack;
  pack.Characters = {"viking", "all", "snoop"};
  // The entry before all would be worth 1000 and the one after it 500, yet the refund has to end
  // at 0. The characters behave the same way, although viking alone costs 200.
  pack.Worlds = {WorldsEnum::desert, WorldsEnum::all, WorldsEnum::mine};
  pack.Upgrades = {{"improved_magnet", 1}, {"all_upgrades", 1}, {"improved_magnet_x", 4}};
  IosDataRecovery::ApplyRecoveredData(pack);
  EXPECT_EQ(user.GetRefundableCharactersAmount(), 0);
  EXPECT_EQ(user.GetRefundableWorldsAmount(), 0);
  // Unlike the other two sums, this one keeps what came before all_upgrades: the 100 for magnet
  // level 1.
  EXPECT_EQ(user.GetRefundableUpgradeAmount(), 100);
  EXPECT_TRUE(Flag("UnlockedCharacter_all"));
  EXPECT_TRUE(Flag("UnlockedWorld_all"));
  EXPECT_TRUE(user.HasUnlockedAllUpgrades());
  EXPECT_FALSE(user.HasSetting("Utility_Count_all_upgrades"));
  for (const char* line : {"ALL CHARACTERS RECOVERED.", "ALL WORLDS RECOVERED.",
                           "ALL UPGRADES RECOVERED.", "Nope, nothing"})
    EXPECT_EQ(CountLines(LogType::Info, line), 1) << line;
}

TEST_F(IosDataRecoveryTest, WithoutACharactersFrontAllButTheActiveCharacterIsWritten) {
  User& user = BootProfile();
  InstallCatalogue(false);
  DataPack pack;
  pack.Gold = 40;
  pack.Characters = {"snoop"};
  pack.CurrentCharacter = "snoop";
  IosDataRecovery::ApplyRecoveredData(pack);
  // With no catalogue entry to translate the name, the unlock is stored just as the pack spells
  // it.
  EXPECT_TRUE(Flag("UnlockedCharacter_snoop"));
  EXPECT_EQ(user.CurrentGold(), 40);
  // The active character needs its catalogue entry, so it is skipped with a warning while the
  // gold, unlock and tutorial settings are still written.
  EXPECT_FALSE(user.HasSetting("ActiveCharacter"));
  EXPECT_EQ(CountLines(LogType::Warning, "is not in the catalogue"), 1);
  EXPECT_TRUE(user.HasSetting("ShowTutorial"));
}

TEST_F(IosDataRecoveryTest, WithoutAProfileNothingIsApplied) {
  Boot();
  // Boot is used here instead of BootProfile, so no User exists; the call has to log one error and
  // return without raising.
  IosDataRecovery::ApplyRecoveredData(DataPack());
  EXPECT_EQ(
      CountLines(LogType::Error, "Unable to apply recovered data whilst User.Instance is null."),
      1);
}

}  // namespace
