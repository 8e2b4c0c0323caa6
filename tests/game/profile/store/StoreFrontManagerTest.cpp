// The installed catalogue: lookups, installs and replacement windows on an injected clock, the
// purchase matrix and the reward table on a real profile, and the check before spending.

#include "game/profile/store/StoreFrontManager.h"

#include <map>

#include "engine/core/DateTime.h"
#include "game/online/wire/WireJson.h"
#include "game/profile/StoreDataCacheManager.h"
#include "game/profile/User.h"
#include "game/profile/store/StoreClasses.h"
#include "game/profile/trolley/TrolleyConfiguration.h"
#include "tests/game/profile/StoreTestSupport.h"

namespace {

using namespace store_test;
using engine::LogType;
// Drives StoreFrontManager with small hand-built items, a fixture catalogue and the shipped one,
// and checks both the resulting profile and the captured log lines. Installing fronts also
// evaluates their replacement tags against the engine clock, after which lookups hand out shared
// items whose enabled flags later rescans change in place. A purchase goes from the first cost,
// through the check that every reward can be granted, to spending and then to RewardPurchase for
// each reward. The tests start with Boot or BootProfile, and clear the captured lines wherever
// earlier output would disturb a count.
PELK_USING_STORE_AREAS;

// The text must be a JSON object, since the map pointer is dereferenced without a check.
std::shared_ptr<GetStoreFrontsResponse> ReadCatalogue(std::string_view text) {
  auto response = std::make_shared<GetStoreFrontsResponse>();
  response->Deserialise(*WireJson::Parse(text).Get<JsonMap>());
  return response;
}

// The trailing space is part of the logged line; the reward table compares whole strings.
std::string Ev(std::string_view name) {
  return "[Metrics] " + std::string(name) + " ";
}
// Unlike the plain form, this one ends with a newline after its single parameter.
std::string EvWith(std::string_view name, std::string_view key, std::string_view value) {
  return "[Metrics] " + std::string(name) + " parameters:\n" + std::string(key) +
         " \t: " + std::string(value) + "\n";
}
// The action is repeated as the label and the value is fixed at 1, so Body:golden appears twice in
// the line. There is no newline at the end.
std::string Google(std::string_view category, std::string_view action) {
  return "[Metrics] " + std::string(category) + " parameters:\n Action:" + std::string(action) +
         "\n Label:" + std::string(action) + "\n Value:1";
}

// The value is assigned at compile time only for types derived from GenericUpgradesItem and is
// otherwise ignored. An empty key leaves NameKey unset rather than storing an empty string.
template <class T>
std::shared_ptr<T> Reward(std::string nameKey = "", double value = 1) {
  auto reward = std::make_shared<T>();
  if (!nameKey.empty()) reward->NameKey = nameKey;
  if constexpr (std::is_base_of_v<GenericUpgradesItem, T>) reward->Value = value;
  return reward;
}

// Costs and Rewards are set even when the vectors are empty, so a test that needs an absent list
// has to reset it. Id, enabled flag and tag keep their defaults.
std::shared_ptr<StoreItem> Item(std::string name,
                                std::vector<std::shared_ptr<StoreCostPackage>> costs,
                                std::vector<std::shared_ptr<StoreRewardPackage>> rewards) {
  auto item = std::make_shared<StoreItem>();
  item->Name = std::move(name);
  item->Costs = std::move(costs);
  item->Rewards = std::move(rewards);
  return item;
}

std::shared_ptr<StoreCostPackage> Gold(int32_t coins) {
  auto cost = std::make_shared<CoinPackage>();
  cost->Coins = coins;
  return cost;
}

class StoreFrontManagerTest : public BootedTest {
 protected:
  // A fresh engine with a started profile.
  User& BootProfile() {
    // One step lets the component start before the test uses it, and clearing the lines afterwards
    // makes the first captured line belong to the test. The component lives in the engine, so the
    // reference is dead once the engine is reset.
    Boot();
    User& user = engine->CreateObject("Profile").AddComponent<User>();
    Steps(1);
    lines.clear();
    return user;
  }

 public:
  // These two are public because the check lambdas of the reward table call them through a
  // StoreFrontManagerTest reference, where protected access from the derived test class would not
  // compile. This one tells only whether the key is stored.
  bool Has(std::string_view key) {
    std::string ignored;
    return User::Instance()->GetSetting(key, ignored);
  }
  // An absent key and a stored false give the same answer, so a true result proves that the key
  // was written.
  bool Flag(std::string_view key) {
    bool value = false;
    User::Instance()->GetSetting(key, value);
    return value;
  }
};

// ---- Lookups and installs ----------------------------------------------------------------------

TEST_F(StoreFrontManagerTest, LookupsIgnoreCaseForFrontsOnlyAndSkipAbsentEntries) {
  // Before any install a front lookup returns null and warns, which sets it apart from a mere
  // unknown name further down.
  Boot();
  EXPECT_FALSE(StoreFrontManager::GetStoreFront("Characters"));
  EXPECT_EQ(CountLines(LogType::Warning, "STORE FRONTS ARE NULL"), 1);
  EXPECT_FALSE(StoreFrontManager::FindItem("Battery_x3"));

  auto response = ReadCatalogue(Fixture("store/PreCached_StoreFronts.json"));
  // Absent entries anywhere, and a second front that repeats a name.
  auto repeat = std::make_shared<StoreFront>();
  repeat->Name = "Upgrades";
  // The null comes first in the list, so the search by name has to step over it to reach the item.
  repeat->Items = std::vector<std::shared_ptr<StoreItem>>{nullptr, Item("Battery_x3", {}, {})};
  response->StoreFronts->insert(response->StoreFronts->begin(), nullptr);
  response->StoreFronts->push_back(repeat);
  StoreFrontManager::SetStoreFrontData(response);
  // The count is the raw array size: two fronts from the fixture, the null at the front and the
  // repeated one at the end make 4.
  EXPECT_EQ(CountLines(LogType::Info, "SetStoreFrontData called with store fronts: 4"), 1);
  ASSERT_TRUE(StoreFrontManager::StoreFrontsReady());

  auto upgrades = StoreFrontManager::GetStoreFront("uPGRADES");
  ASSERT_TRUE(upgrades);
  // Id 1 shows that the fixture's front was found and not the repeat, which has the same name.
  EXPECT_EQ(upgrades->StoreFrontId, 1);
  EXPECT_EQ(StoreFrontManager::GetStoreFront("characters")->StoreFrontId, 4);
  lines.clear();
  EXPECT_FALSE(StoreFrontManager::GetStoreFront("Nowhere"));
  // An unknown name is an ordinary miss once a catalogue is installed, so it is not logged.
  EXPECT_EQ(CountLines(LogType::Warning), 0);

  auto battery = StoreFrontManager::FindItem(upgrades.get(), "Battery_x3");
  ASSERT_TRUE(battery);
  EXPECT_EQ(battery->ItemId, 110);
  // Compares pointers: both lookups must hand out the same shared item, not equal copies.
  EXPECT_EQ(StoreFrontManager::FindItem(upgrades.get(), 110), battery);
  EXPECT_FALSE(StoreFrontManager::FindItem(upgrades.get(), "battery_x3"));
  EXPECT_FALSE(StoreFrontManager::FindItem(upgrades.get(), 999));
  // The earlier front wins.
  EXPECT_EQ(StoreFrontManager::FindItem("Battery_x3"), battery);
  EXPECT_NE(StoreFrontManager::FindItem(repeat.get(), "Battery_x3"), battery);
}

TEST_F(StoreFrontManagerTest, AnEmptyInstallKeepsTheFrontsAndWhatCallersHold) {
  Boot();
  auto first = ReadCatalogue(Fixture("store/PreCached_StoreFronts.json"));
  StoreFrontManager::SetStoreFrontData(first);
  std::shared_ptr<StoreItem> kept = StoreFrontManager::FindItem("MysteryBox");
  ASSERT_TRUE(kept);

  // A null response and a response without a front list are treated alike: both are logged as NULL
  // and leave the installed fronts in place.
  StoreFrontManager::SetStoreFrontData(std::shared_ptr<GetStoreFrontsResponse>());
  StoreFrontManager::SetStoreFrontData(std::make_shared<GetStoreFrontsResponse>());
  EXPECT_EQ(CountLines(LogType::Info, "SetStoreFrontData called with store fronts: NULL"), 2);
  EXPECT_EQ(StoreFrontManager::FindItem("MysteryBox"), kept);

  // A new install replaces the array; what a caller kept stays whole.
  StoreFrontManager::SetStoreFrontData(std::vector<std::shared_ptr<StoreFront>>{});
  // An empty array, by contrast, is a real install. It removes the old fronts, and the store still
  // counts as ready.
  EXPECT_EQ(CountLines(LogType::Info, "SetStoreFrontData called with store fronts: 0"), 1);
  EXPECT_FALSE(StoreFrontManager::FindItem("MysteryBox"));
  // The caller's shared pointer keeps the item alive after its front is gone.
  EXPECT_EQ(kept->Name.value_or(""), "MysteryBox");
  EXPECT_TRUE(StoreFrontManager::StoreFrontsReady());
}

// ---- Replacement windows -------------------------------------------------------------------

TEST_F(StoreFrontManagerTest, MetaTagsParseOrAreIgnored) {
  Boot();
  const int64_t epoch = engine::kUnixEpochTicks;
  const int64_t ms = engine::kTicksPerMillisecond;
  // The defaults of the last four fields serve the rows that do not parse. Too few sections or a
  // different first word is ignored silently, while a replacement tag with a missing comma or a
  // bad number is logged. Extra comma parts are dropped, and the fourth section becomes Other only
  // when there are exactly four: |30 gives 30, |a|b gives nothing. The largest 64-bit time is a
  // readable number, but overflows when turned into ticks, and the id 3000000000 is beyond the
  // 32-bit limit of 2147483647.
  struct Case {
    const char* tag;
    bool parses;
    bool logs;
    const char* id = "";
    int64_t start = 0, end = 0;
    const char* other = "";
  } cases[] = {
      {"ReplacesItemID,12|Start,1000|End,2000", true, false, "12", 1000, 2000, ""},
      {"ReplacesItemID,12,extra|S,1000,x|E,2000|30", true, false, "12", 1000, 2000, "30"},
      {"ReplacesItemID,12|S,1000|E,2000|a|b", true, false, "12", 1000, 2000, ""},
      {"ReplacesItemID,12|S,-5|E,0|", true, false, "12", -5, 0, ""},
      {"", false, false},
      {"NEW", false, false},
      {"ReplacesItemID,12|S,1000", false, false},
      {"Replaces,12|S,1000|E,2000", false, false},
      {"RequiredWorld_eldorado", false, false},
      {"ReplacesItemID,12|S1000|E,2000", false, true},
      {"ReplacesItemID,12|S,12x|E,2000", false, true},
      {"ReplacesItemID,12|S,|E,2000", false, true},
      {"ReplacesItemID,12|S,1000|E,99999999999999999999", false, true},
      {"ReplacesItemID,12|S,1000|E,9223372036854775807", false, true},
      {"ReplacesItemID,12|S,-9223372036854775808|E,0", false, true},
      {"ReplacesItemID,3000000000|S,1000|E,2000", false, true},
      {"ReplacesItemID,ab|S,1000|E,2000", false, true},
      {"ReplacesItemID|S,1000|E,2000", false, true},
  };
  for (const Case& c : cases) {
    lines.clear();
    StoreItem item;
    item.Name = "Tagged";
    // The empty row leaves the tag absent, so it covers an item without any tag.
    if (*c.tag) item.MetaTag = std::string(c.tag);
    auto meta = StoreFrontManager::GetReplacementMetaData(item);
    ASSERT_EQ(meta.has_value(), c.parses) << c.tag;
    // The message carries both the item name and the full tag, so the faulty row of a catalogue
    // can be found from the log.
    const int errors = CountLines(LogType::Error, std::string("Error parsing meta data for item: "
                                                              "Tagged >> ") +
                                                      c.tag);
    EXPECT_EQ(errors, c.logs ? 1 : 0) << c.tag;
    // A rejected tag logs the exception as well as the error line, and a silently ignored one logs
    // neither.
    EXPECT_EQ(CountLines(LogType::Exception), c.logs ? 1 : 0) << c.tag;
    if (!meta) continue;
    EXPECT_EQ(meta->ReplacementID, c.id) << c.tag;
    // Tag times are milliseconds since the Unix epoch, while the parsed times are engine ticks. A
    // start of 1000 becomes the epoch plus 1000 times the ticks in a millisecond, and -5 lands
    // just before the epoch.
    EXPECT_EQ(meta->Start, epoch + c.start * ms) << c.tag;
    EXPECT_EQ(meta->End, epoch + c.end * ms) << c.tag;
    EXPECT_EQ(meta->Other, c.other) << c.tag;
  }
}

TEST_F(StoreFrontManagerTest, TheShippedDiscountPackFollowsItsWindowInclusively) {
  Boot();
  // Set before the install, because installing already applies the tags. The moment must lie
  // outside the shipped window for the first flag checks to hold.
  engine->GetClock().SetWallClock(1'700'000'000'000);
  StoreDataCacheManager::GetCachedStoreData(
      nullptr, [](auto response) { StoreFrontManager::SetStoreFrontData(response); });
  auto gold = StoreFrontManager::GetStoreFront("Gold");
  ASSERT_TRUE(gold);
  auto discount = StoreFrontManager::FindItem(gold.get(), "Gold 130k Discount");
  ASSERT_TRUE(discount);
  auto meta = StoreFrontManager::GetReplacementMetaData(*discount);
  ASSERT_TRUE(meta);
  auto replaced = StoreFrontManager::FindItem(gold.get(), std::stoi(meta->ReplacementID));
  ASSERT_TRUE(replaced);
  // Reverses the parser's conversion, since the test clock is set in milliseconds.
  const int64_t startMs = (meta->Start - engine::kUnixEpochTicks) / engine::kTicksPerMillisecond;
  const int64_t endMs = (meta->End - engine::kUnixEpochTicks) / engine::kTicksPerMillisecond;
  ASSERT_LT(startMs, endMs);

  // Steps one millisecond to either side of both ends, which shows that start and end belong to
  // the window. The last step moves the clock back inside, so a discount that has ended can be
  // enabled again.
  struct Step {
    int64_t at;
    bool discounted;
  } steps[] = {{startMs - 1, false}, {startMs, true},    {(startMs + endMs) / 2, true},
               {endMs, true},        {endMs + 1, false}, {startMs, true}};
  bool before = false;
  EXPECT_FALSE(discount->ItemEnabled);
  EXPECT_TRUE(replaced->ItemEnabled);
  for (const Step& s : steps) {
    engine->GetClock().SetWallClock(s.at);
    // Nothing changes until the next rescan.
    EXPECT_EQ(discount->ItemEnabled, before) << s.at;
    StoreFrontManager::RescanMetaData();
    EXPECT_EQ(discount->ItemEnabled, s.discounted) << s.at;
    // Exactly one item of the pair is on offer at each step.
    EXPECT_EQ(replaced->ItemEnabled, !s.discounted) << s.at;
    // The metadata was parsed before the clock moved, so it must compare its window with the
    // current time on each call.
    EXPECT_EQ(meta->IsNowValid(), s.discounted) << s.at;
    before = s.discounted;
  }
}

TEST_F(StoreFrontManagerTest, OnlyValidTagsChangeFlagsAndOnlyInTheirOwnFront) {
  Boot();
  // At 5000 ms a window from 1000 to 9000 is open and one from 6000 to 9000 is not.
  engine->GetClock().SetWallClock(5000);
  // Sets the flag explicitly, so each item can start in the state opposite to the one a rescan
  // should give it.
  auto make = [](int32_t id, bool enabled, std::optional<std::string> tag) {
    auto item = Item("Item" + std::to_string(id), {}, {});
    item->ItemId = id;
    item->ItemEnabled = enabled;
    item->MetaTag = std::move(tag);
    return item;
  };
  auto front = [](int32_t id, std::vector<std::shared_ptr<StoreItem>> items) {
    auto f = std::make_shared<StoreFront>();
    f->StoreFrontId = id;
    f->Name = "Front" + std::to_string(id);
    f->Items = std::move(items);
    return f;
  };
  // Starts disabled and its target enabled, so both flags have to change for the test to pass.
  auto inWindow = make(2, false, "ReplacesItemID,1|S,1000|E,9000");
  auto target = make(1, true, std::nullopt);
  auto malformed = make(3, true, "ReplacesItemID,4|S,x|E,9000");
  auto untouched = make(4, true, std::nullopt);
  // Id 77 does not exist in the front; the tagged item is still switched by its own window.
  auto noTarget = make(5, false, "ReplacesItemID,77|S,1000|E,9000");
  auto otherFront = make(6, true, std::nullopt);  // id 1 in another front: not looked up
  // Now shares its id with the target in front 1, so a lookup that crossed fronts would disable
  // it.
  otherFront->ItemId = 1;
  // Two tags on one item: the later one in array order wins.
  auto later = make(8, true, "ReplacesItemID,1|S,6000|E,9000");
  // The install itself applies the tags, so no rescan is called before the checks. The last front
  // holds only a null item, which must be skipped.
  StoreFrontManager::SetStoreFrontData(std::vector<std::shared_ptr<StoreFront>>{
      front(1, {target, inWindow, malformed, untouched, noTarget}), front(2, {otherFront}),
      front(3, {nullptr})});
  EXPECT_TRUE(inWindow->ItemEnabled);
  EXPECT_FALSE(target->ItemEnabled);
  EXPECT_TRUE(malformed->ItemEnabled);
  EXPECT_TRUE(untouched->ItemEnabled);
  EXPECT_TRUE(noTarget->ItemEnabled);
  EXPECT_TRUE(otherFront->ItemEnabled);

  // The open window of item 2 disables the target first, then the closed window of item 8 enables
  // it again. The target enters this install disabled by the previous one, so true here proves
  // that it was written anew.
  StoreFrontManager::SetStoreFrontData(
      std::vector<std::shared_ptr<StoreFront>>{front(1, {target, inWindow, later})});
  EXPECT_FALSE(later->ItemEnabled);
  EXPECT_TRUE(target->ItemEnabled);
}

// ---- Purchases -----------------------------------------------------------------------------

TEST_F(StoreFrontManagerTest, ThePurchaseMatrixOnARealProfile) {
  // Each purchase is made on the same profile, so the gold and battery counts carry over from step
  // to step. The answers are kept as a full history, which exposes an additional or missing
  // callback as well as a wrong value.
  User& user = BootProfile();
  user.AddGold(1000);
  Steps(1);
  const fs::path file = DataDir() / engine::PrefsService::kProfileFile;
  // Builds a new reward for each purchase, so no item shares state with an earlier one.
  auto battery = [] { return Reward<Battery>("battery", 3); };
  std::vector<bool> answers;
  auto record = [&](bool ok) { answers.push_back(ok); };

  // Gold enough: granted, and answered within the call.
  StoreFrontManager::PurchaseItem(*Item("Battery_x3", {Gold(600)}, {battery()}), record);
  // Checked before the next step, so an answer that came a frame later would fail.
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(user.CurrentGold(), 400);
  EXPECT_EQ(user.GetUtilityCount<Battery>(), 3);
  // Lets the successful purchase reach the profile file before its contents are taken as the
  // reference below.
  Steps(1);

  // Gold short: false, and the profile file is not written.
  const std::string saved = ReadFile(file);
  StoreFrontManager::PurchaseItem(*Item("Battery_x3", {Gold(600)}, {battery()}), record);
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  // Gives a pending save the chance to be written, as comparing at once could miss it.
  Steps(2);
  EXPECT_EQ(ReadFile(file), saved);
  EXPECT_EQ(user.GetUtilityCount<Battery>(), 3);

  // Real money: granted at once, with no payment.
  auto realMoney = std::make_shared<InAppPurchaseCost>();
  // Only the first cost counts: the second entry asks for 1 gold, yet the balance stays at 400.
  StoreFrontManager::PurchaseItem(*Item("Battery_x3", {realMoney, Gold(1)}, {battery()}), record);
  EXPECT_EQ(answers, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(user.GetUtilityCount<Battery>(), 6);
  EXPECT_EQ(user.CurrentGold(), 400);

  // An achievement cost, or an empty first entry: nothing, and never an answer.
  auto achievement = std::make_shared<AchievementCostPackage>();
  achievement->Achievement = "witch_hunt";
  StoreFrontManager::PurchaseItem(*Item("Scylla", {achievement}, {battery()}), record);
  // The null is not skipped in favour of the gold cost behind it; the first entry alone decides.
  StoreFrontManager::PurchaseItem(*Item("Odd", {nullptr, Gold(1)}, {battery()}), record);
  // The size stays at 3, so a caller that waits for the callback would get none for these costs.
  EXPECT_EQ(answers.size(), 3u);
  EXPECT_EQ(user.GetUtilityCount<Battery>(), 6);

  // No costs at all: false with a warning; absent costs alike.
  StoreFrontManager::PurchaseItem(*Item("Free", {}, {battery()}), record);
  auto absent = Item("Absent", {}, {battery()});
  // Item always sets the list, so it is removed here to get a missing one instead of an empty one.
  absent->Costs.reset();
  StoreFrontManager::PurchaseItem(*absent, record);
  EXPECT_EQ(answers, (std::vector<bool>{true, false, true, false, false}));
  EXPECT_EQ(CountLines(LogType::Warning, "has no costs"), 2);
  EXPECT_EQ(user.GetUtilityCount<Battery>(), 6);
  EXPECT_EQ(user.CurrentGold(), 400);
}

TEST_F(StoreFrontManagerTest, AnItemThatCannotBeGrantedIsRefusedBeforeSpending) {
  // PurchaseItem has to examine the whole reward list before it touches the gold, since an error
  // halfway through would leave a player charged or partly rewarded.
  User& user = BootProfile();
  user.AddGold(1000);
  auto world = [](std::string key) {
    auto w = std::make_shared<WorldRewardPackage>();
    w->NameKey = key;
    return w;
  };
  auto gold = [](int32_t amount) {
    auto g = std::make_shared<GoldRewardPackage>();
    g->GoldAmount = amount;
    return g;
  };
  // Each row is a reward that cannot be granted: missing, of a type without a grant, with an
  // unknown world key, or with a negative amount.
  const std::pair<const char*, std::shared_ptr<StoreRewardPackage>> cases[] = {
      {"absent entry", nullptr},
      {"basic item", std::make_shared<BasicStoreItem>()},
      {"base reward", std::make_shared<StoreRewardPackage>()},
      {"no world name", world("coming_soon")},
      {"world name in capitals", world("Paris")},
      {"negative gold", gold(-5)},
      {"negative value", Reward<Helmet>("helmet", -2)},
  };
  for (const auto& [name, bad] : cases) {
    // The check must cover both payment paths, because a real-money item is granted without any
    // gold being spent.
    for (bool realMoney : {false, true}) {
      std::shared_ptr<StoreCostPackage> cost =
          realMoney ? std::shared_ptr<StoreCostPackage>(std::make_shared<InAppPurchaseCost>())
                    : Gold(100);
      // The good reward comes first: it must not be granted either.
      auto item = Item("Mixed", {cost}, {Reward<Battery>("battery", 2), bad});
      bool called = false;
      try {
        StoreFrontManager::PurchaseItem(*item, [&](bool) { called = true; });
        // Reached only when the purchase returns normally, which would mean that the bad reward
        // was accepted.
        ADD_FAILURE() << name << ": no error";
      } catch (const UnhandledRewardException& e) {
        const std::string text = e.what();
        EXPECT_TRUE(
            text.starts_with("Unhandled Reward Exception: RewardPurchase failed to "
                             "resolve the reward response for reward:"))
            << text;
        // Skips the 7 characters of reward: and compares the rest, which is the serialised reward
        // or the word null for an absent one.
        EXPECT_EQ(text.substr(text.find("reward:") + 7),
                  bad ? bad->Serialise() : std::string("null"))
            << name;
      }
      // The exception takes the place of an answer, so the callback must not run as well.
      EXPECT_FALSE(called) << name;
      EXPECT_EQ(user.CurrentGold(), 1000) << name;
      EXPECT_EQ(user.GetUtilityCount<Battery>(), 0) << name;
    }
  }

  // A negative price answers false and spends nothing.
  bool answer = true;
  StoreFrontManager::PurchaseItem(*Item("Odd", {Gold(-50)}, {Reward<Battery>("battery", 2)}),
                                  [&](bool ok) { answer = ok; });
  EXPECT_FALSE(answer);
  EXPECT_EQ(user.CurrentGold(), 1000);
  EXPECT_EQ(user.GetUtilityCount<Battery>(), 0);

  // Granting on its own still raises as it always did.
  EXPECT_THROW(StoreFrontManager::RewardPurchase(world("coming_soon").get()), UnknownEnumName);
  // The temporary shared pointer lives until the end of the full expression, so the raw pointer is
  // valid for the whole call.
  EXPECT_THROW(StoreFrontManager::RewardPurchase(std::make_shared<BasicStoreItem>().get()),
               UnhandledRewardException);
}

// ---- The reward table ------------------------------------------------------------------------

TEST_F(StoreFrontManagerTest, EachRewardKindChangesItsKeysAndSendsItsAnalyticsInOrder) {
  // Takes the pointer as auto, so the concrete part class is kept when the ID is filled in.
  auto part = [](auto reward, std::string id) {
    reward->ID = id;
    return reward;
  };
  auto character = [](std::string name) {
    auto c = std::make_shared<CharacterRewardPackage>();
    c->Character = name;
    return c;
  };
  auto world = [](std::string key) {
    auto w = std::make_shared<WorldRewardPackage>();
    w->NameKey = key;
    return w;
  };
  // Level and Value differ, 2 and 8, so storing one in place of the other would show.
  auto leveled = [] {
    auto l = Reward<GoldMagnetUpgrade>("magnet", 8);
    l->Level = 2;
    return l;
  };
  auto gold = [] {
    auto g = std::make_shared<GoldRewardPackage>();
    g->GoldAmount = 130000;
    return g;
  };
  using Check = std::function<void(StoreFrontManagerTest&, User&)>;
  // The metrics are the complete expected list in order, and an empty list means that nothing may
  // be sent. The check receives the fixture for raw keys and the user for the state derived from
  // them.
  struct Case {
    const char* name;
    std::shared_ptr<StoreRewardPackage> reward;
    std::vector<std::string> metrics;
    Check check;
  };
  const std::string body = std::string(User::TROLLEY_BODY_UNLOCKS);
  const Case cases[] = {
      {"body",
       part(std::make_shared<TrolleyBody>(), "golden"),
       {EvWith("TrolleyBody Purchased", "Part ID", "golden"), Google("IAP_Soft", "Body:golden")},
       [](auto&, User&) { EXPECT_TRUE(TrolleyConfiguration::IsBodyUnlocked("golden")); }},
      {"wheels",
       part(std::make_shared<TrolleyWheels>(), "spiked"),
       {EvWith("TrolleyWheels Purchased", "Part ID", "spiked"),
        Google("IAP_Soft", "Wheels:spiked")},
       [](auto&, User&) { EXPECT_TRUE(TrolleyConfiguration::IsWheelUnlocked("spiked")); }},
      {"rear",
       part(std::make_shared<TrolleyRear>(), "fish"),
       {EvWith("TrolleyRear Purchased", "Part ID", "fish"), Google("IAP_Soft", "Rear:fish")},
       [](auto&, User&) { EXPECT_TRUE(TrolleyConfiguration::IsRearUnlocked("fish")); }},
      {"accessory",
       part(std::make_shared<TrolleyAccessory>(), "ram"),
       {EvWith("TrolleyAccessory Purchased", "Part ID", "ram"),
        Google("IAP_Soft", "Accessory:ram")},
       [](auto&, User&) { EXPECT_TRUE(TrolleyConfiguration::IsAccessoryUnlocked("ram")); }},
      {"plain part",
       part(std::make_shared<TrolleyPart>(), "golden"),
       {},
       [](auto&, User&) { EXPECT_FALSE(TrolleyConfiguration::IsBodyUnlocked("golden")); }},
      {"one character",
       character("viking"),
       {Google("IAP_Soft", "Character:viking"),
        EvWith("Character Purchased", "Character", "viking")},
       [](auto& t, User& u) {
         EXPECT_TRUE(t.Flag("UnlockedCharacter_viking"));
         EXPECT_TRUE(u.IsCharacterUnlocked("viking"));
         // A single character pays no refund: the 500 logged for characters stays out of the
         // balance.
         EXPECT_EQ(u.CurrentGold(), 100);
       }},
      {"every character",
       character("ALL"),
       {Ev("AllCharacters Purchased"), Google("IAP_Real", "AllCharacters")},
       [](auto& t, User& u) {
         EXPECT_TRUE(t.Flag("UnlockedCharacter_all"));
         // The name is given in capitals but stored in lower case, so only the lower-case key may
         // exist.
         EXPECT_FALSE(t.Has("UnlockedCharacter_ALL"));
         // The ninja has no key of its own here; the key for all characters must answer for it.
         EXPECT_TRUE(u.IsCharacterUnlocked("ninja"));
         EXPECT_EQ(u.CurrentGold(), 100 + 500);
         // Paying the refund clears the recorded amount, so it cannot be paid twice.
         EXPECT_EQ(u.GetRefundableCharactersAmount(), 0);
       }},
      {"leveled upgrade",
       leveled(),
       {EvWith("Incremental Upgrade Purchased", "Upgrade", "magnet"),
        Google("IAP_Soft", "Upgrade:magnet")},
       [](auto& t, User& u) {
         EXPECT_TRUE(t.Has("GoldMagnetUpgrade"));
         // Reads the upgrade back from the profile, which shows that the level was stored and not
         // just the key.
         auto stored = u.GetCurrentUpgrade<GoldMagnetUpgrade>();
         ASSERT_TRUE(stored);
         EXPECT_EQ(stored->Level, 2);
       }},
      {"one world",
       world("paris"),
       {EvWith("World Purchased", "World", "paris"), Google("IAP_Soft", "World:paris")},
       [](auto& t, User& u) {
         EXPECT_TRUE(t.Flag("UnlockedWorld_paris"));
         EXPECT_TRUE(u.IsWorldUnlocked(WorldsEnum::paris));
         // Buying one world leaves the 700 logged for worlds unpaid.
         EXPECT_EQ(u.CurrentGold(), 100);
       }},
      {"every world",
       world("all"),
       {Ev("AllWorlds Purchased"), Google("IAP_Real", "AllWorlds")},
       [](auto& t, User& u) {
         EXPECT_TRUE(t.Flag("UnlockedWorld_all"));
         // The jungle was not bought by itself, so the answer comes from the key for all worlds.
         EXPECT_TRUE(u.IsWorldUnlocked(WorldsEnum::jungle));
         EXPECT_EQ(u.CurrentGold(), 100 + 700);  // the second refund adds nothing
         EXPECT_EQ(u.GetRefundableWorldsAmount(), 0);
       }},
      {"philosopher's stone",
       Reward<PhilosophersStoneRewardPackage>("double_coin"),
       {Ev("PhilosophersStone Purchased"), Google("IAP_Real", "PhilosophersStone")},
       [](auto& t, User& u) {
         // The key is OneOff_ followed by the class name, independent of the reward's name key.
         EXPECT_TRUE(t.Flag("OneOff_PhilosophersStoneRewardPackage"));
         EXPECT_TRUE(u.HasPhilosophersStone());
       }},
      {"mystery box",
       Reward<MysteryBox>("mystery_box"),
       {Ev("MysteryBox Purchased"), Google("IAP_Soft", "MysteryBox")},
       [](auto& t, User&) { EXPECT_TRUE(t.Flag("OneOff_MysteryBox")); }},
      {"holy grail",
       Reward<HolyGrailRewardPackage>("double_energy"),
       {Ev("HolyGrail Purchased"), Google("IAP_Real", "HolyGrail")},
       [](auto& t, User& u) {
         EXPECT_TRUE(t.Flag("OneOff_HolyGrailRewardPackage"));
         EXPECT_TRUE(u.HasHolyGrail());
       }},
      {"every upgrade",
       Reward<AllUpgrades>("enable_upgrade_all"),
       {Ev("MysteryBox Purchased"), Google("IAP_Soft", "MysteryBox"), Ev("AllUpgrades Purchased"),
        Google("IAP_Real", "AllUpgrades")},
       [](auto& t, User& u) {
         // Granting every upgrade also grants a mystery box, and does so first, as the order of
         // the metrics shows.
         EXPECT_TRUE(t.Flag("OneOff_MysteryBox"));
         EXPECT_TRUE(t.Flag("UnlockedAllUpgrades"));
         EXPECT_TRUE(u.HasUnlockedAllUpgrades());
         // Only the refund for upgrades is added, giving 400; the character and world amounts are
         // left alone.
         EXPECT_EQ(u.CurrentGold(), 100 + 300);
         EXPECT_EQ(u.GetRefundableUpgradeAmount(), 0);
       }},
      {"utility",
       Reward<StartRocket>("start_rocket", 3),
       {EvWith("Upgrade Purchased", "ID", "start_rocket"),
        Google("IAP_Soft", "Powerup:start_rocket")},
       [](auto& t, User& u) {
         EXPECT_TRUE(t.Has("Utility_Count_StartRocket"));
         // The value of the reward is the number of pieces added, here 3 on an empty profile.
         EXPECT_EQ(u.GetUtilityCount<StartRocket>(), 3);
       }},
      {"gold",
       gold(),
       {EvWith("Gold Purchased", "Amount", "130000"), Google("IAP_Real", "Gold:130000")},
       [](auto&, User& u) { EXPECT_EQ(u.CurrentGold(), 130100); }},
  };
  for (const Case& c : cases) {
    // The old engine goes before its data directory is removed, so nothing it still holds or
    // writes can carry into the next case.
    engine.reset();
    fs::remove_all(DataDir());
    User& user = BootProfile();
    // The balance and the three refunds are all different, so the final gold names the refund that
    // was paid: 600 for characters, 800 for worlds, 400 for upgrades.
    user.AddGold(100);
    user.LogMoneyForCharactersRefund(500);
    user.LogMoneyForWorldsRefund(700);
    user.LogMoneyForUpgradeRefund(300);
    // Drops whatever the setup logged, so that only the grant itself is compared.
    lines.clear();
    StoreFrontManager::RewardPurchase(c.reward.get());
    EXPECT_EQ(Metrics(), c.metrics) << c.name;
    // The line names the concrete class, so the mystery box inside the full upgrade is logged
    // under its own name and does not raise this count.
    EXPECT_EQ(
        CountLines(LogType::Info, "Rewarding item: " +
                                      std::string(DuskNetObjectCreator::NameOf(typeid(*c.reward)))),
        1)
        << c.name;
    c.check(*this, user);
  }
}

TEST_F(StoreFrontManagerTest, GrantingAnItemLogsItAndGrantsEveryRewardInOrder) {
  // Exercises a bundle of two rewards, the first of which grants a further reward from inside its
  // own grant.
  User& user = BootProfile();
  auto item = Item("Bundle", {std::make_shared<InAppPurchaseCost>()},
                   {Reward<AllUpgrades>("enable_upgrade_all"), Reward<Helmet>("helmet", 2)});
  // The callback is optional: a null one must not stop the grant.
  StoreFrontManager::PurchaseItem(*item, nullptr);
  // Asserted because the next line indexes the list; four covers the item line and three reward
  // lines.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, "OnItemPurchased called for item: Bundle");
  // Three lines for two rewards: the full upgrade, the mystery box it contains, and the helmets.
  EXPECT_EQ(CountLines(LogType::Info, "Rewarding item: "), 3);
  EXPECT_EQ(CountLines(LogType::Info,
                       "Rewarding item: DuskNetClient.PelkCartRally.StoreItems.MysteryBox"),
            1);
  EXPECT_TRUE(user.HasUnlockedAllUpgrades());
  // The helmets come second, so this shows that the nested grant does not end the loop over the
  // rewards.
  EXPECT_EQ(user.GetUtilityCount<Helmet>(), 2);
}

}  // namespace
