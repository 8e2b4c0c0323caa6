// The shipped server data, read with the game's own readers: the catalogue and its two version
// files, and the video-reward ladder.

#include <map>
#include <set>

#include "engine/content/Resources.h"
#include "engine/io/JsonMembers.h"
#include "game/GameEnums.h"
#include "game/online/wire/WireJson.h"
#include "game/profile/store/StoreClasses.h"
#include "game/profile/store/StoreFrontManager.h"
#include "tests/engine/EngineTest.h"

namespace {

// Loads the shipped store texts as assets and puts them through the game's own deserialisers, so
// data that could not be read, labelled or granted fails here. Text and Read turn an asset path
// into a string or a typed object, while FindDoubles walks the raw decoded tree, where the written
// form of a number can still be seen. EnglishKeys and TextKeys meet in the catalogue test to prove
// that each derived label has a text. The front test also installs the catalogue into
// StoreFrontManager, which has to happen before its lookups by front name.
PELK_USING_STORE_AREAS;

class ShippedStoreDataTest : public engine::testing::EngineTest {
 protected:
  // A missing asset records a failure and yields an empty string, so the calling test goes on and
  // reports its own checks too.
  std::string Text(std::string_view path) {
    auto asset = engine::Resources::Load<engine::TextAsset>(path);
    EXPECT_TRUE(asset) << path;
    return asset ? asset->Text() : std::string();
  }

  // The result is non-null even when the root is not a JSON object. In that case the object keeps
  // its default members, so callers assert the optional members before they dereference them.
  template <class T>
  std::shared_ptr<T> Read(std::string_view path) {
    auto object = std::make_shared<T>();
    const JsonValue root = WireJson::Parse(Text(path));
    EXPECT_TRUE(root.Get<JsonMap>()) << path;
    if (const JsonMap* map = root.Get<JsonMap>()) object->Deserialise(*map);
    return object;
  }

  // If the text cannot be parsed the set stays empty, and the label checks that rely on it then
  // fail as well.
  std::set<std::string> EnglishKeys() {
    std::set<std::string> keys;
    auto members = engine::ParseJsonMembers(Text("en"));
    EXPECT_TRUE(members);
    if (members)
      for (const auto& m : *members) keys.insert(m.key);
    return keys;
  }
};

// Every integer member of a decoded text that was written with a fraction or an exponent. The
// store model's only real numbers are Value and DiscountValue.
void FindDoubles(const JsonValue& value, const std::string& where, std::vector<std::string>& out) {
  // The path doubles as the filter and the report. An ItemId written as 12.0 would appear as
  // catalogue.StoreFronts[0].Items[2].ItemId, while a member called exactly Value or DiscountValue
  // is let through at any depth.
  if (value.Is<double>() && !where.ends_with(".Value") && !where.ends_with(".DiscountValue"))
    out.push_back(where);
  if (const JsonList* list = value.Get<JsonList>())
    for (size_t i = 0; i < list->size(); ++i)
      FindDoubles((*list)[i], where + "[" + std::to_string(i) + "]", out);
  if (const JsonMap* map = value.Get<JsonMap>())
    for (size_t i = 0; i < map->size(); ++i)
      FindDoubles(map->ValueAt(i), where + "." + map->KeyAt(i), out);
}

// The text keys the menus derive from a reward.
std::vector<std::string> TextKeys(const StoreRewardPackage& reward) {
  // The first matching cast decides, so a class derived from one of these types is covered by its
  // base, and a new branch for a derived type would have to stand before it.
  if (auto* r = dynamic_cast<const GenericUpgradesItem*>(&reward))
    return {r->GetNameLocalizationKey(), r->GetDescriptionLocalizationKey()};
  if (auto* r = dynamic_cast<const GoldRewardPackage*>(&reward))
    return {r->GetNameLocalizationKey()};
  if (auto* r = dynamic_cast<const CharacterRewardPackage*>(&reward))
    return {r->GetNameLocalizationKey(), r->GetDescriptionLocalizationKey()};
  if (auto* r = dynamic_cast<const TrolleyPart*>(&reward))
    return {r->GetNameLocalizationKey(), r->GetDescriptionLocalizationKey()};
  if (auto* r = dynamic_cast<const WorldRewardPackage*>(&reward))
    return {r->GetNameLocalizationKey(), r->GetDescriptionLocalizationKey()};
  // A reward of another kind has no keys here, so the label loop in the catalogue test checks
  // nothing for it.
  return {};
}

// Holds the catalogue and both version files; the ladder and the English text are loaded from
// outside it.
constexpr std::string_view kFolder = "PreCache/Default/";

TEST_F(ShippedStoreDataTest, TheCatalogueIsWholeAndEveryValueIsOneTheGameCanGrant) {
  const std::string path = std::string(kFolder) + "Premium_PreCached_StoreFronts";
  const std::string text = Text(path);
  std::vector<std::string> doubles;
  FindDoubles(WireJson::Parse(text), "catalogue", doubles);
  // The message is evaluated only when the expectation fails, so front() is not reached on an
  // empty vector.
  EXPECT_TRUE(doubles.empty()) << "integers written with '.': " << doubles.front();

  // Read again through the typed model, because the number check above needed the untyped tree.
  auto catalogue = Read<GetStoreFrontsResponse>(path);
  ASSERT_TRUE(catalogue->StoreFronts);
  // Stored as it stands, so it must be the form the game itself writes.
  const std::string written = WireJson::Write(WireJson::Parse(catalogue->Serialise()));
  // Both sides pass through the same parser and writer, so the layout of the file does not count,
  // while a member the model drops or adds does.
  const std::string shipped = WireJson::Write(WireJson::Parse(text));
  // Stops at the first unequal character, or at the shorter length when one text is a prefix of
  // the other. It therefore never exceeds either size, which keeps the substr calls below in
  // range. A difference at 200 prints characters 120 to 279 of each text.
  size_t differ = 0;
  while (differ < written.size() && differ < shipped.size() && written[differ] == shipped[differ])
    ++differ;
  EXPECT_EQ(written, shipped) << "first difference near: "
                              << shipped.substr(differ < 80 ? 0 : differ - 80, 160) << "\n vs \n"
                              << written.substr(differ < 80 ? 0 : differ - 80, 160);

  const std::set<std::string> texts = EnglishKeys();
  std::set<int32_t> frontIds;
  std::set<std::string> frontNames;
  for (const auto& front : *catalogue->StoreFronts) {
    ASSERT_TRUE(front) << "an absent front";
    const std::string name = front->Name.value_or("");
    EXPECT_TRUE(frontIds.insert(front->StoreFrontId).second) << "front id " << front->StoreFrontId;
    frontNames.insert(name);
    ASSERT_TRUE(front->Items && !front->Items->empty()) << name;
    // Item ids need to be unique only inside their front, since lookup by id searches a single
    // front.
    std::set<int32_t> itemIds;
    // Collects, for this front alone, the distinct levels offered by each class of leveled
    // upgrade.
    std::map<std::string, std::set<int32_t>> levels;
    for (const auto& item : *front->Items) {
      ASSERT_TRUE(item) << name << ": an absent item";
      const std::string where = name + "/" + item->Name.value_or("?");
      EXPECT_TRUE(itemIds.insert(item->ItemId).second) << where << ": duplicate id";
      // Ties the flag to the name in both directions: an item with Discount in its name ships
      // disabled until its window opens, and any other item ships enabled.
      EXPECT_EQ(item->ItemEnabled, item->Name.value_or("").find("Discount") == std::string::npos)
          << where;
      // The list must exist but may be empty, as it is for Character_pelk.
      ASSERT_TRUE(item->Costs) << where;
      for (const auto& cost : *item->Costs) {
        ASSERT_TRUE(cost) << where << ": an absent cost";
        if (auto* gold = dynamic_cast<const CoinPackage*>(cost.get())) {
          EXPECT_GE(gold->Coins, 0) << where;
        }
      }
      ASSERT_TRUE(item->Rewards && !item->Rewards->empty()) << where;
      for (const auto& reward : *item->Rewards) {
        ASSERT_TRUE(reward) << where << ": an absent reward";
        // Compares the exact dynamic type, so only a plain BasicStoreItem is rejected here;
        // RewardPurchase throws for one.
        EXPECT_NE(typeid(*reward), typeid(BasicStoreItem)) << where;
        if (auto* world = dynamic_cast<const WorldRewardPackage*>(reward.get())) {
          // The key has to match an enum name exactly, as granting a world with an unknown name
          // throws.
          EXPECT_TRUE(engine::ParseEnum<WorldsEnum>(world->NameKey.value_or("")))
              << where << ": " << world->NameKey.value_or("");
        }
        if (auto* upgrade = dynamic_cast<const GenericUpgradesItem*>(reward.get())) {
          EXPECT_GE(upgrade->Value, 0) << where;
        }
        if (auto* gold = dynamic_cast<const GoldRewardPackage*>(reward.get())) {
          EXPECT_GT(gold->GoldAmount, 0) << where;
        }
        if (auto* leveled = dynamic_cast<const LeveledUpgrade*>(reward.get())) {
          EXPECT_GE(leveled->Level, 1) << where;
          EXPECT_GT(leveled->Value, 0) << where;
          EXPECT_FALSE(item->Costs->empty()) << where << ": a level without a price";
          // Keyed by the wire name of the concrete class, so two kinds of upgrade do not mix their
          // levels.
          levels[std::string(DuskNetObjectCreator::NameOf(typeid(*leveled)))].insert(
              leveled->Level);
        }
        for (const std::string& key : TextKeys(*reward))
          EXPECT_TRUE(texts.count(key)) << where << ": no text " << key;
      }
      const std::string tag = item->MetaTag.value_or("");
      // Other tags, such as those starting with RequiredWorld_, are no replacements and are left
      // to the front test.
      if (tag.starts_with("ReplacesItemID")) {
        auto meta = StoreFrontManager::GetReplacementMetaData(*item);
        ASSERT_TRUE(meta) << where << ": " << tag;
        // The target is looked up in the same front, because a rescan does not reach items of
        // other fronts.
        EXPECT_TRUE(StoreFrontManager::FindItem(front.get(), std::stoi(meta->ReplacementID)))
            << where << ": replaces nothing";
      }
    }
    // Levels are distinct and at least 1, so the highest equals the count only for an unbroken run
    // from 1. Levels 1, 2, 3 pass, while 1, 2, 4 give 4 against 3.
    for (const auto& [kind, set] : levels)
      EXPECT_EQ(*set.rbegin(), static_cast<int32_t>(set.size())) << kind << ": a level gap";
  }
  // These names are compared with exact case, which is stricter than GetStoreFront.
  for (const char* menuFront :
       {"Characters", "Gold", "Powerups", "Specials", "Utilities", "Worlds", "Trolley Bodies",
        "Trolley Wheels", "Trolley Rears", "Trolley Accessories"})
    EXPECT_TRUE(frontNames.count(menuFront)) << menuFront;
}

TEST_F(ShippedStoreDataTest, TheFrontsHoldWhatTheMenusLookFor) {
  auto catalogue =
      Read<GetStoreFrontsResponse>(std::string(kFolder) + "Premium_PreCached_StoreFronts");
  StoreFrontManager::SetStoreFrontData(catalogue);
  auto characters = StoreFrontManager::GetStoreFront("Characters");
  ASSERT_TRUE(characters);
  auto pelk = StoreFrontManager::FindItem(characters.get(), "Character_pelk");
  ASSERT_TRUE(pelk);
  // With no costs PurchaseItem answers false, so this character cannot be bought through the
  // store.
  EXPECT_TRUE(pelk->Costs->empty());
  auto all = StoreFrontManager::FindItem(characters.get(), "Character_all");
  ASSERT_TRUE(all);
  // The first cost is the one that decides how PurchaseItem proceeds.
  auto allCost = std::dynamic_pointer_cast<InAppPurchaseCost>(all->Costs->front());
  ASSERT_TRUE(allCost);
  EXPECT_TRUE(allCost->IsNonConsumable);

  auto gold = StoreFrontManager::GetStoreFront("Gold");
  auto discount = StoreFrontManager::FindItem(gold.get(), "Gold 130k Discount");
  ASSERT_TRUE(discount);
  auto meta = StoreFrontManager::GetReplacementMetaData(*discount);
  ASSERT_TRUE(meta);
  // Other is the optional fourth section of the tag, so a discount could parse without it.
  EXPECT_FALSE(meta->Other.empty());
  auto replaced = StoreFrontManager::FindItem(gold.get(), std::stoi(meta->ReplacementID));
  ASSERT_TRUE(replaced);
  auto amount = [](const StoreItem& item) {
    return std::dynamic_pointer_cast<GoldRewardPackage>(item.Rewards->front())->GoldAmount;
  };
  // The swap must leave the amount of gold unchanged.
  EXPECT_EQ(amount(*discount), amount(*replaced));

  // The scylla body is earned, and one part is bound to a one-word world.
  auto bodies = StoreFrontManager::GetStoreFront("Trolley Bodies");
  auto scylla = StoreFrontManager::FindItem(bodies.get(), "TrolleyBody_scylla");
  ASSERT_TRUE(scylla);
  auto earned = std::dynamic_pointer_cast<AchievementCostPackage>(scylla->Costs->front());
  ASSERT_TRUE(earned);
  EXPECT_EQ(earned->Achievement.value_or(""), "witch_hunt");
  int worldBound = 0;
  for (const char* name :
       {"Trolley Bodies", "Trolley Wheels", "Trolley Rears", "Trolley Accessories"})
    for (const auto& item : *StoreFrontManager::GetStoreFront(name)->Items)
      if (item->MetaTag.value_or("").starts_with("RequiredWorld_")) {
        ++worldBound;
        // RequiredWorld_ is 14 characters long, so RequiredWorld_eldorado leaves eldorado.
        const std::string world = item->MetaTag->substr(14);
        EXPECT_TRUE(engine::ParseEnum<WorldsEnum>(world)) << world;
        EXPECT_EQ(world.find('_'), std::string::npos) << world;
      }
  // Without this the loop would pass even if no part carried the tag.
  EXPECT_GE(worldBound, 1);
}

TEST_F(ShippedStoreDataTest, TheVersionFilesAndTheLadderAgree) {
  auto premium =
      Read<GetStoreDataVersionResponse>(std::string(kFolder) + "Premium_PreCached_StoreVersion");
  auto cap = Read<GetStoreDataVersionResponse>(std::string(kFolder) + "PreCached_StoreVersion");
  EXPECT_GE(premium->RevisionNumber, 0);
  EXPECT_GE(cap->CriticalVersion, premium->CriticalVersion);

  const std::string ladderText = Text("PreCached_Waterfall");
  std::vector<std::string> doubles;
  FindDoubles(WireJson::Parse(ladderText), "ladder", doubles);
  EXPECT_TRUE(doubles.empty());
  auto ladder =
      Read<DuskNetClient::PelkCartRally::Waterfall::GetWaterfallResponse>("PreCached_Waterfall");
  // Two parallel lists: entry i of one belongs to entry i of the other, so their sizes must match
  // before the loop indexes both.
  ASSERT_TRUE(ladder->ItemTypeId && ladder->ItemAmount);
  EXPECT_EQ(ladder->ItemTypeId->size(), ladder->ItemAmount->size());
  EXPECT_GE(ladder->ItemTypeId->size(), 8u);
  for (size_t i = 0; i < ladder->ItemTypeId->size(); ++i) {
    const auto prize = static_cast<WaterfallPrize>((*ladder->ItemTypeId)[i]);
    // The cast accepts any number, so the empty name is what exposes a value outside the enum.
    EXPECT_FALSE(engine::EnumName(prize).empty()) << "step " << i;
    EXPECT_NE(prize, WaterfallPrize::None) << "step " << i;
    EXPECT_GT((*ladder->ItemAmount)[i], 0) << "step " << i;
  }
}

}  // namespace
