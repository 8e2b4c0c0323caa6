// The store wire classes: both forms for every class, the factory's names, the reward keys and
// icons, the lenient and strict reads, and the shipped-style catalogue fixture.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "game/online/wire/DuskNetObjectCreator.h"
#include "game/online/wire/WireJson.h"
#include "game/profile/store/StoreClasses.h"
#include "tests/engine/EngineTest.h"

namespace {

// Sends the store's wire classes through text and back and checks what returns. The sweeping tests
// take their classes from the PELK_STORE_CLASSES list. Fill gives each object non-default values
// by walking the Members() tuples up the WireBase chain, and OwnRoundTrip or ConvertObject then
// builds a second object whose text must equal the first. Comparing texts needs no equality
// operator on the classes, and a member lost on the way shows up as a difference. The remaining
// tests use hand-written JSON to fix key order, defaults, text keys and what becomes of bad
// entries.
PELK_USING_STORE_AREAS;

// The text must parse to a JSON object: the pointer from Get is dereferenced unchecked. The map is
// returned by value because the parsed value it lives in is a temporary that ends with this
// statement.
JsonMap Decode(std::string_view text) {
  return *WireJson::Parse(text).Get<JsonMap>();
}

// Picks the constructor at compile time, so one helper serves the whole class list. A class with
// neither a default constructor nor one taking two numbers stops the build here.
template <class C>
std::shared_ptr<C> Make() {
  if constexpr (std::is_default_constructible_v<C>) {
    return std::make_shared<C>();
  } else {
    return std::make_shared<C>(3, 4);
  }
}

// FillValue and Fill call each other. The calls on a StoreItem inside FillValue do not depend on
// T, so the compiler looks Fill up where FillValue is defined and needs this declaration first.
template <class C>
void Fill(C& object);

// A value of every member kind that differs from its default; texts need escapes and are not
// ASCII, numbers are negative or beyond 32 bits, arrays hold an empty entry.
template <class T>
void FillValue(T& value, std::string_view name) {
  if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    // The member's name is part of the text, so two text members swapped by the writer or the
    // reader give different output. NameKey, for example, starts with "NameKey" and Name with
    // "Name".
    value = std::string(name) + " \"Mägnet\"\\\n\t";
  } else if constexpr (std::is_same_v<T, bool>) {
    value = true;
  } else if constexpr (std::is_same_v<T, int32_t>) {
    value = -7;
  } else if constexpr (std::is_same_v<T, int64_t>) {
    value = 1'700'000'000'123;
  } else if constexpr (std::is_same_v<T, double>) {
    // This value and the 0.25 below are exact in binary, so their text form involves no rounding
    // that could differ between two writes.
    value = -1.5;
  } else if constexpr (std::is_same_v<T, float>) {
    value = 0.25f;
  } else if constexpr (std::is_same_v<T, std::optional<std::vector<int32_t>>>) {
    value = std::vector<int32_t>{32768, 327710};
  } else if constexpr (std::is_same_v<T, std::optional<JsonMap>>) {
    // Plain values, a store item and another wire object, also one map down.
    auto item = std::make_shared<StoreItem>();
    Fill(*item);
    auto price = std::make_shared<InAppPurchaseCost>();
    Fill(*price);
    JsonMap inner;
    // The item goes into both maps, so one object is written at two depths and has to come back as
    // an object at each.
    inner.Set("item", JsonValue(item));
    JsonMap map;
    map.Set("k", JsonValue(int64_t(1)));
    map.Set("item", JsonValue(item));
    map.Set("price", JsonValue(price));
    map.Set("inner", JsonValue(inner));
    value = map;
  } else if constexpr (StoreWire::ObjectArray<T>::value) {
    using E = typename StoreWire::ObjectArray<T>::Element;
    // An array of the common base can mix classes, so reading it back has to find each element's
    // own class. AClientContainerReadsBackItsPricesAndItemsAsObjects relies on this order: price
    // at 0, item at 1, coins at 2, the empty entry at 3.
    if constexpr (std::is_same_v<E, DuskNetSerialisable>) {
      auto item = std::make_shared<StoreItem>();
      Fill(*item);
      auto price = std::make_shared<InAppPurchaseCost>();
      Fill(*price);
      auto coins = std::make_shared<CoinPackage>();
      Fill(*coins);
      value = std::vector<std::shared_ptr<E>>{price, item, coins, nullptr};
    } else {
      // Fills the declared element class itself, not one of its subclasses; those get their turn
      // in the front test. The recursion ends only as long as no class holds its own kind,
      // directly or through another class.
      auto element = Make<E>();
      Fill(*element);
      // The trailing null checks that an empty entry keeps its place instead of shortening the
      // array.
      value = std::vector<std::shared_ptr<E>>{element, nullptr};
    }
  } else if constexpr (StoreWire::ObjectPointer<T>::value) {
    // The pointer is set before the fill, so the object is written out in full and not as an
    // absent member.
    value = Make<typename StoreWire::ObjectPointer<T>::Element>();
    Fill(*value);
  } else {
    // The condition depends on T, so it fails only when this branch is really instantiated. A wire
    // class with a new member kind then breaks the build instead of keeping its default unnoticed.
    static_assert(sizeof(T) == 0, "a member kind the test does not fill");
  }
}

// Members() yields a tuple of descriptors, each with a member pointer and a wire name. std::apply
// unpacks the tuple, and the comma fold calls FillValue once per descriptor, in tuple order.
template <class C>
void FillOwn(C& object) {
  std::apply([&](const auto&... m) { (FillValue(object.*m.field, m.name), ...); }, C::Members());
}

// Every member up the class chain.
template <class Level, class C>
void FillChain(C& object) {
  // The walk stops at the first class without Members() or without a WireBase. Level is given
  // explicitly while the object keeps its full type, so each step fills only what that level
  // lists.
  if constexpr (requires { Level::Members(); }) {
    FillOwn<Level>(object);
    if constexpr (requires { typename Level::WireBase; })
      FillChain<typename Level::WireBase>(object);
  }
}

// C is the static type of the argument. Called through a base reference, this would fill the
// base's members and leave the derived ones at their defaults.
template <class C>
void Fill(C& object) {
  FillChain<C>(object);
  // The message is set by name, outside the Members() walk, so that error classes also carry a
  // non-default text into the round trip.
  if constexpr (std::is_base_of_v<DuskNetError, C>) object.message = "no such code";
}

// Written, decoded and read into a fresh object of the class; the text again.
template <class C>
std::string OwnRoundTrip(const C& object) {
  // The target starts from its constructor and not as a copy of the argument. A member the reader
  // skips therefore keeps its default, and the second text differs from the first.
  auto copy = Make<C>();
  copy->Deserialise(Decode(object.Serialise()));
  return copy->Serialise();
}

// The check is a void closure because the ASSERT macros return from the function they stand in. A
// failed ASSERT thus ends one class's check and the loop goes on with the next.
struct ClassCase {
  std::string name;
  std::function<void()> check;
};

std::vector<ClassCase> AllClasses() {
  std::vector<ClassCase> cases;
// One closure per class, with #Class turning its name into the trace label. The literal passed as
// made says whether the factory must build the class or answer null for its wire name. typeid on
// the dereferenced pointer compares the dynamic type, so a base class returned under a derived
// class's name fails.
#define PELK_CASE(Class, made)                                                                \
  cases.push_back({#Class, [] {                                                               \
                     auto object = Make<Class>();                                             \
                     Fill(*object);                                                           \
                     const std::string text = object->Serialise();                            \
                     EXPECT_EQ(OwnRoundTrip(*object), text);                                  \
                     EXPECT_EQ(Decode(text).KeyAt(0), "$classname");                          \
                     auto fromFactory = DuskNetObjectCreator::CreateObject(Class::WIRE_NAME); \
                     if (made) {                                                              \
                       ASSERT_NE(fromFactory, nullptr);                                       \
                       EXPECT_TRUE(typeid(*fromFactory) == typeid(Class));                    \
                     } else {                                                                 \
                       EXPECT_EQ(fromFactory, nullptr);                                       \
                     }                                                                        \
                   }});
#define PELK_MADE(Class) PELK_CASE(Class, true)
#define PELK_REQUEST(Class) PELK_CASE(Class, false)
  // The list applies its first macro to the classes the factory builds and its second to the
  // requests, which it does not build.
  PELK_STORE_CLASSES(PELK_MADE, PELK_REQUEST)
#undef PELK_MADE
#undef PELK_REQUEST
#undef PELK_CASE
  return cases;
}

TEST(StoreClasses, EveryClassRoundTripsInItsOwnFormAndIsNamedInTheFactory) {
  const auto cases = AllClasses();
  // The count is fixed by hand so that a class added to or dropped from the list is noticed;
  // change it together with the list.
  EXPECT_EQ(cases.size(), 59u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.check();
  }
}

// Every cost and reward class as an item's cost or reward inside a front: the reflective form
// carries its wire name and reads back as the same class.
TEST(StoreClasses, EveryCostAndRewardRoundTripsInsideAFront) {
  int checked = 0;
  auto check = [&]<class C>(std::string_view name) {
    // The rest has to sit in the else branch. After a plain return it would still be instantiated
    // for unrelated classes, where putting the element into a cost or reward array does not
    // compile.
    if constexpr (!std::is_base_of_v<StoreCostPackage, C> &&
                  !std::is_base_of_v<StoreRewardPackage, C>) {
      return;
    } else {
      auto element = Make<C>();
      Fill(*element);
      auto item = std::make_shared<StoreItem>();
      item->ItemId = 9;
      if constexpr (std::is_base_of_v<StoreCostPackage, C>) {
        item->Costs = std::vector<std::shared_ptr<StoreCostPackage>>{element};
      } else {
        item->Rewards = std::vector<std::shared_ptr<StoreRewardPackage>>{element};
      }
      StoreFront front;
      front.Items = std::vector<std::shared_ptr<StoreItem>>{item};
      const std::string text = front.Serialise();
      SCOPED_TRACE(name);
      // An element whose class equals the array's declared element type is written without
      // "$classname", since the reader makes that type by default. For CoinPackage the name is
      // found and declared is false, so true meets true; for StoreCostPackage itself the name must
      // be missing.
      const bool declared =
          typeid(C) == typeid(StoreCostPackage) || typeid(C) == typeid(StoreRewardPackage);
      EXPECT_EQ(
          text.find("\"$classname\":\"" + std::string(C::WIRE_NAME) + "\"") != std::string::npos,
          !declared);
      // ConvertObject chooses the class from the text's own "$classname". The cast gives null if
      // it built something other than a front, which the next line catches.
      auto read = std::dynamic_pointer_cast<StoreFront>(
          DuskNetClientTools::ConvertObject(WireJson::Parse(text)));
      ASSERT_NE(read, nullptr);
      ASSERT_TRUE(read->Items && read->Items->size() == 1 && (*read->Items)[0]);
      const StoreItem& back = *(*read->Items)[0];
      // Only one of the two arrays was filled, so the one present tells where the element went.
      // The cast gives both arms of the conditional one common pointer type.
      const DuskNetSerialisable* got =
          back.Costs ? static_cast<DuskNetSerialisable*>((*back.Costs)[0].get())
                     : (*back.Rewards)[0].get();
      ASSERT_NE(got, nullptr);
      EXPECT_TRUE(typeid(*got) == typeid(C));
      EXPECT_EQ(read->Serialise(), text);
      // Reached only when no ASSERT returned early, so the total compared after the loop also
      // reveals elements that broke off halfway.
      ++checked;
    }
  };
// The lambda's type parameter does not appear in the type of its argument and cannot be deduced,
// hence the explicit call of its operator.
#define PELK_REFLECT(Class) check.template operator()<Class>(#Class);
// Requests expand to nothing, as none of them is tried as a cost or reward.
#define PELK_SKIP(Class)
  PELK_STORE_CLASSES(PELK_REFLECT, PELK_SKIP)
#undef PELK_REFLECT
#undef PELK_SKIP
  EXPECT_EQ(checked, 35);
}

// Keeps the map's own order, which lets the callers compare member order as well as member names.
std::vector<std::string> Keys(const JsonMap& map) {
  std::vector<std::string> keys;
  for (size_t i = 0; i < map.size(); ++i) keys.push_back(map.KeyAt(i));
  return keys;
}

TEST(StoreClasses, MemberOrderOfALeveledUpgradeAndAnOutermostItem) {
  GoldMagnetUpgrade magnet;
  magnet.SpriteID = magnet.NameKey = magnet.DescriptionKey = "Magnet";
  magnet.Value = 1.5;
  magnet.Level = 2;
  const JsonMap map = Decode(magnet.Serialise());
  // A round trip cannot notice a changed order, because writer and reader change together. This
  // literal list does.
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"$classname", "SpriteID", "NameKey",
                                                 "DescriptionKey", "Value", "Level"}));
  EXPECT_EQ(*map.Find("$classname"),
            JsonValue("DuskNetClient.PelkCartRally.StoreItems.GoldMagnetUpgrade"));
  GoldMagnetUpgrade back;
  back.Deserialise(map);
  EXPECT_EQ(back.NameKey, "Magnet");
  EXPECT_EQ(back.Value, 1.5);
  EXPECT_EQ(back.Level, 2);

  const JsonMap item = Decode(StoreItem().Serialise());
  // A default item still writes all ten members, so an unset one is present in the text with its
  // default or null, not left out.
  EXPECT_EQ(Keys(item), (std::vector<std::string>{"$classname", "ItemId", "Name", "ItemEnabled",
                                                  "Consumable", "Costs", "CostsAlt", "Rewards",
                                                  "MetaTag", "IsDiscounted", "DiscountValue"}));
  EXPECT_EQ(StoreFront::WIRE_NAME, "DuskNetClient.Store.Core.StoreFront");
  EXPECT_EQ(Keys(Decode(PurchaseFailed().Serialise())),
            (std::vector<std::string>{"$classname", "message"}));
}

// The container written as a reply and read back as one: every price keeps its class, real-money
// costs included, and the items map gives objects back, not plain maps.
TEST(StoreClasses, AClientContainerReadsBackItsPricesAndItemsAsObjects) {
  // Fill puts the four mixed entries of FillValue into Prices and its nested map into Items. The
  // indexes and keys below refer to those values.
  ClientStoreContainer container;
  Fill(container);
  const std::string text = container.Serialise();
  auto read = std::dynamic_pointer_cast<ClientStoreContainer>(
      DuskNetClientTools::ConvertObject(WireJson::Parse(text)));
  ASSERT_TRUE(read && read->Prices && read->Items);
  ASSERT_EQ(read->Prices->size(), 4u);
  auto* price = dynamic_cast<InAppPurchaseCost*>((*read->Prices)[0].get());
  ASSERT_TRUE(price);
  // The static cast is valid because FillValue puts the InAppPurchaseCost first in such an array.
  EXPECT_EQ(price->iOS, static_cast<const InAppPurchaseCost&>(*container.Prices->front()).iOS);
  EXPECT_TRUE(price->IsNonConsumable);
  EXPECT_TRUE(dynamic_cast<StoreItem*>((*read->Prices)[1].get()));
  EXPECT_TRUE(dynamic_cast<CoinPackage*>((*read->Prices)[2].get()));
  EXPECT_EQ((*read->Prices)[3], nullptr);
  // Gives null both for a missing key and for a value that is not an object, so a plain map in the
  // object's place fails the expectation instead of crashing. The pointer stays owned by the map
  // and is valid while the container lives.
  const auto object = [](const JsonMap& map, const char* key) -> const DuskNetSerialisable* {
    const JsonValue* value = map.Find(key);
    const auto* held = value ? value->Get<JsonValue::Object>() : nullptr;
    return held ? held->get() : nullptr;
  };
  EXPECT_TRUE(dynamic_cast<const StoreItem*>(object(*read->Items, "item")));
  EXPECT_TRUE(dynamic_cast<const InAppPurchaseCost*>(object(*read->Items, "price")));
  // The inner map has no "$classname" and so remains a map, yet the item within it must still
  // become an object.
  const JsonValue* inner = read->Items->Find("inner");
  ASSERT_TRUE(inner && inner->Get<JsonMap>());
  EXPECT_TRUE(dynamic_cast<const StoreItem*>(object(*inner->Get<JsonMap>(), "item")));
  EXPECT_EQ(read->Serialise(), text);
}

// Takes the recorded log from EngineTest: CountLines counts the matching lines gathered so far,
// and clearing lines starts a new count.
class StoreWarnings : public engine::testing::EngineTest {};

// Outside the editor too, a price or item that cannot be made is not lost without a word.
TEST_F(StoreWarnings, ADroppedElementWarnsOnADevice) {
  // The first price names an unknown class and the second has a number where a bool belongs; the
  // third is good. Both bad ones leave a null in their slot, so the array keeps its size of 3, and
  // each adds one warning.
  const std::string text = std::string(R"({"$classname": ")") +
                           std::string(ClientStoreContainer::WIRE_NAME) + R"(", "Prices": [
      {"$classname": "DuskNetClient.Store.Core.Nope"},
      {"$classname": "DuskNetClient.Store.Core.InAppPurchaseCost", "IsNonConsumable": 3},
      {"$classname": "DuskNetClient.Store.Core.InAppPurchaseCost", "iOS": "gold.1"}]})";
  auto read = std::dynamic_pointer_cast<ClientStoreContainer>(
      DuskNetClientTools::ConvertObject(WireJson::Parse(text)));
  ASSERT_TRUE(read && read->Prices && read->Prices->size() == 3);
  EXPECT_EQ((*read->Prices)[0], nullptr);
  EXPECT_EQ((*read->Prices)[1], nullptr);
  ASSERT_TRUE((*read->Prices)[2]);
  EXPECT_EQ(CountLines(engine::LogType::Warning, "An array element was dropped"), 2);
  // Without this the two warnings from the container would be counted again below, giving 3
  // instead of 1.
  lines.clear();
  StoreFront front;
  // These items carry no "$classname" and are read as the array's declared StoreItem. The text
  // "nine" does not fit the integer ItemId, so the first becomes null while the second survives.
  front.Deserialise(Decode(R"({"Items": [{"ItemId": "nine"}, {"ItemId": 9}]})"));
  ASSERT_TRUE(front.Items && front.Items->size() == 2);
  EXPECT_EQ((*front.Items)[0], nullptr);
  EXPECT_EQ(CountLines(engine::LogType::Warning, "An array element was dropped"), 1);
}

// Every member name up the class chain.
template <class Level>
void MemberNames(std::set<std::string>& out) {
  if constexpr (requires { Level::Members(); }) {
    // Works on the static descriptors alone and needs no object. The set absorbs names that
    // several classes share.
    std::apply([&](const auto&... m) { (out.insert(std::string(m.name)), ...); }, Level::Members());
    if constexpr (requires { typename Level::WireBase; })
      MemberNames<typename Level::WireBase>(out);
  }
}

// The store fuzz target's dictionary names every wire class and member, so that the fuzzer
// reaches each class; a class added later shows here.
TEST(StoreClasses, TheFuzzDictionaryNamesEveryClassAndMember) {
  // "$classname" is added by hand because it comes from the wire format and not from a class's
  // Members().
  std::set<std::string> words = {"$classname"};
#define PELK_WORDS(Class)                      \
  words.insert(std::string(Class::WIRE_NAME)); \
  MemberNames<Class>(words);
  // Both halves of the list use the same macro, so the request classes and their members have to
  // be in the dictionary too.
  PELK_STORE_CLASSES(PELK_WORDS, PELK_WORDS)
#undef PELK_WORDS
  std::ifstream in(std::string(PELK_TEST_FIXTURES) + "/../fuzz/store_classes.dict");
  // A file that cannot be opened stops the test here; otherwise every word would be reported as
  // missing.
  ASSERT_TRUE(in);
  std::stringstream dict;
  dict << in.rdbuf();
  // Collects all the gaps before comparing, so one run prints the complete set of lines to paste
  // in.
  std::string missing;
  // The search includes the dictionary's own quoting: Level is looked up as "\"Level\"". A longer
  // word that merely contains Level therefore does not count.
  for (const std::string& word : words)
    if (dict.str().find("\"\\\"" + word + "\\\"\"") == std::string::npos)
      missing += "\"\\\"" + word + "\\\"\"\n";
  EXPECT_EQ(missing, "") << "add these lines to tests/fuzz/store_classes.dict";
}

TEST(StoreClasses, ConstructionDefaults) {
  // The outermost form has a space after the colon, unlike the compact nested form searched for in
  // the front test.
  EXPECT_NE(GetFlashSales().Serialise().find("\"ClientUserInfo\": {}"), std::string::npos);
  EXPECT_NE(GetStoreFronts().Serialise().find("\"ExcludeDoNotMigrate\": false"), std::string::npos);
  const WitnessFlashSale witness(3, 4);
  EXPECT_EQ(witness.FlashSaleGroupId, 3);
  EXPECT_EQ(witness.FlashSaleId, 4);
  // An array that was never set is written as null, not as an empty array.
  EXPECT_EQ(StoreItem().Serialise().find("\"Costs\": null") != std::string::npos, true);
  EXPECT_TRUE(FlashSalesRestriction().IsRestrictionRequirementMet());
  StoreItem item;
  item.ItemId = 12;
  item.Name = "Magnet_1";
  EXPECT_EQ(StoreItem::GetHeaderTextForCollapsedItem(item), "StoreItem 'Magnet_1' (#12)");
  StoreFront front;
  front.StoreFrontId = 3;
  // A front without a name shows empty quotes, so the id still identifies it.
  EXPECT_EQ(StoreFront::GetHeaderTextForCollapsedItem(front), "StoreFront '' (#3)");
  EXPECT_EQ(McTrollT1::CLASS_NAME, "McTrollT1");
  EXPECT_EQ(TrollCopter::CLASS_NAME, "TrollCopter");
}

// The keys are computed only when the loop at the end of the test calls the closure. A kind that
// lacks one of the three texts puts "" in that slot, matched by "" in the expected list.
struct KeyCase {
  std::string label;
  std::function<std::vector<std::string>()> keys;  // name, then description, then icon
  std::vector<std::string> expected;
};

// Passing std::nullopt leaves a text absent, which differs from giving an empty one.
template <class C>
std::shared_ptr<C> Item(std::optional<std::string> sprite, std::optional<std::string> name,
                        std::optional<std::string> description) {
  auto item = std::make_shared<C>();
  item->SpriteID = std::move(sprite);
  item->NameKey = std::move(name);
  item->DescriptionKey = std::move(description);
  return item;
}

TEST(StoreClasses, RewardKeysAndIcons) {
  // The closure holds the shared pointer by value, so the item outlives the table row that made
  // it. It serves only classes offering all three calls; gold and character items have closures of
  // their own.
  auto upgrade = [](auto item) {
    return [item] {
      return std::vector<std::string>{item->GetNameLocalizationKey(),
                                      item->GetDescriptionLocalizationKey(), item->GetSpriteName()};
    };
  };
  auto pelkline = std::make_shared<CharacterRewardPackage>();
  pelkline->Character = "Pelkline";
  auto body = Item<TrolleyBody>("Body_Rocket", "Body_Rocket", "BODY_Rocket");
  auto world = Item<WorldRewardPackage>("World_Eldorado", "Eldorado", "ELDORADO");
  auto gold = Item<GoldRewardPackage>("Gold1", "gold_small", std::nullopt);
  // Only the text keys are lowered, and only in ASCII: "IRON Battery" gives "upgrade_name_iron
  // battery", while "Ä" stays as it is. The icon is "Icon_" plus SpriteID unchanged. Absent texts
  // leave the bare prefix.
  const std::vector<KeyCase> cases = {
      {"leveled upgrade",
       upgrade(Item<GoldMagnetUpgrade>("Magnet", "Magnet", "Magnet")),
       {"upgrade_name_magnet", "upgrade_desc_magnet", "Icon_Magnet"}},
      {"utility: the icon keeps its case",
       upgrade(Item<Battery>("Battery_BIG", "IRON Battery", "Ä")),
       {"upgrade_name_iron battery", "upgrade_desc_Ä", "Icon_Battery_BIG"}},
      {"all upgrades",
       upgrade(Item<AllUpgrades>("All", "AllUpgrades", "AllUpgrades")),
       {"upgrade_name_allupgrades", "upgrade_desc_allupgrades", "Icon_All"}},
      {"absent texts",
       upgrade(std::make_shared<LeveledUpgrade>()),
       {"upgrade_name_", "upgrade_desc_", "Icon_"}},
      {"gold: one name key, no description",
       [gold] {
         // The item's NameKey is "gold_small", yet the expected key is "buy_gold_amount": gold
         // does not build its name from NameKey.
         return std::vector<std::string>{gold->GetNameLocalizationKey(), "", gold->GetSpriteName()};
       },
       {"buy_gold_amount", "", "Icon_Gold1"}},
      {"character, no icon",
       [pelkline] {
         return std::vector<std::string>{pelkline->GetNameLocalizationKey(),
                                         pelkline->GetDescriptionLocalizationKey(), ""};
       },
       {"upgrade_name_character_pelkline", "upgrade_desc_character_pelkline", ""}},
      {"absent character",
       [] {
         CharacterRewardPackage none;
         return std::vector<std::string>{none.GetNameLocalizationKey(),
                                         none.GetDescriptionLocalizationKey(), ""};
       },
       {"upgrade_name_character_", "upgrade_desc_character_", ""}},
      {"trolley part kind, through the part's operations",
       [body] {
         // Asking through a TrolleyPart reference shows what a caller gets that knows only the
         // base. "Body_Rocket" and "BODY_Rocket" both end in "visual_body_rocket".
         const TrolleyPart& part = *body;
         return std::vector<std::string>{part.GetNameLocalizationKey(),
                                         part.GetDescriptionLocalizationKey(), ""};
       },
       {"upgrade_name_visual_body_rocket", "upgrade_desc_visual_body_rocket", ""}},
      {"world",
       upgrade(world),
       {"upgrade_name_enable_scene_eldorado", "upgrade_desc_enable_scene_eldorado",
        "Icon_World_Eldorado"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.keys(), c.expected) << c.label;
}

// A missing file gives an empty string here and no error, so the caller has to check the object it
// reads from the text.
std::string Fixture(std::string_view name) {
  std::ifstream in(std::string(PELK_TEST_FIXTURES) + "/store/" + std::string(name));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives null when the text's class is not T or derived from it, so callers assert on the pointer
// before using it.
template <class T>
std::shared_ptr<T> Read(std::string_view text) {
  return std::dynamic_pointer_cast<T>(DuskNetClientTools::ConvertObject(WireJson::Parse(text)));
}

TEST(StoreCatalogue, ShippedStyleFrontsReadAndWriteBack) {
  auto catalogue = Read<GetStoreFrontsResponse>(Fixture("PreCached_StoreFronts.json"));
  ASSERT_NE(catalogue, nullptr);
  ASSERT_EQ(catalogue->StoreFronts->size(), 2u);
  const StoreFront& upgrades = *(*catalogue->StoreFronts)[0];
  const StoreFront& characters = *(*catalogue->StoreFronts)[1];
  EXPECT_EQ(upgrades.Name, "Upgrades");
  EXPECT_EQ(characters.StoreFrontId, 4);
  ASSERT_EQ(upgrades.Items->size(), 4u);
  ASSERT_EQ(characters.Items->size(), 4u);

  const StoreItem& magnet2 = *(*upgrades.Items)[1];
  EXPECT_EQ(magnet2.ItemId, 102);
  // Costs and Rewards hold base pointers, so each value below is reached through a cast to the
  // class named in the fixture.
  EXPECT_EQ(std::dynamic_pointer_cast<CoinPackage>((*magnet2.Costs)[0])->Coins, 1500);
  auto level2 = std::dynamic_pointer_cast<GoldMagnetUpgrade>((*magnet2.Rewards)[0]);
  ASSERT_NE(level2, nullptr);
  EXPECT_EQ(level2->Level, 2);
  EXPECT_EQ(level2->Value, 2.0);  // written without a "."
  EXPECT_EQ((*upgrades.Items)[3]->DiscountValue, 0.25f);

  const StoreItem& pelkline = *(*characters.Items)[0];
  EXPECT_EQ(std::dynamic_pointer_cast<InAppPurchaseCost>((*pelkline.CostsAlt)[0])->GooglePlay,
            "char_pelkline");
  EXPECT_EQ(std::dynamic_pointer_cast<CharacterRewardPackage>((*pelkline.Rewards)[0])
                ->GetNameLocalizationKey(),
            "upgrade_name_character_pelkline");
  EXPECT_EQ(std::dynamic_pointer_cast<AchievementCostPackage>((*(*characters.Items)[1]->Costs)[0])
                ->Achievement,
            "distance_3");
  EXPECT_EQ(std::dynamic_pointer_cast<GoldRewardPackage>((*(*characters.Items)[3]->Rewards)[0])
                ->GoldAmount,
            20000);

  // Written back as the cache keeps it and read again, nothing changes.
  const std::string text = catalogue->Serialise();
  // Fixes the mixed layout: a front's members stand on lines of their own with a space after the
  // colon, while its items are compact. An item starts directly with "ItemId" because its class is
  // the declared one.
  EXPECT_NE(text.find("\r\n\"Items\": [{\"ItemId\":101,"), std::string::npos);
  EXPECT_EQ(Read<GetStoreFrontsResponse>(text)->Serialise(), text);
}

// One bad cost empties its item inside a front, but raises for an outermost item.
TEST(StoreCatalogue, BadValuesInsideAndOutside) {
  const std::string good = R"({"ItemId": 1, "Costs": [{"$classname":
      "DuskNetClient.PelkCartRally.StoreItems.CoinPackage", "Coins": 5}]})";
  // Places the good item before the one under test, so slot 0 shows that a bad neighbour does no
  // harm and slot 1 shows what became of the bad item.
  auto front = [&](std::string_view item) {
    return Read<StoreFront>(R"({"$classname": "DuskNetClient.Store.Core.StoreFront", "Items": [)" +
                            good + "," + std::string(item) + "]}");
  };
  // The order matters, since the outermost checks below pick entries 0, 1, 3 and 4 by index.
  // "Coins": 2.0 counts as bad although its value is whole: an integer member does not accept a
  // number written with a fraction part.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"a fraction in an integer",
       R"({"ItemId": 2, "Costs": [{"$classname": "DuskNetClient.PelkCartRally.StoreItems.CoinPackage", "Coins": 2.0}]})"},
      {"an unknown class",
       R"({"ItemId": 2, "Costs": [{"$classname": "DuskNetClient.PelkCartRally.StoreItems.Gem"}]})"},
      {"a request name",
       R"({"ItemId": 2, "Costs": [{"$classname": "DuskNetClient.Store.Core.GetStoreFronts"}]})"},
      {"a reward among the costs",
       R"({"ItemId": 2, "Costs": [{"$classname": "DuskNetClient.PelkCartRally.StoreItems.Battery"}]})"},
      {"a level written 2.0",
       R"({"ItemId": 2, "Rewards": [{"$classname": "DuskNetClient.PelkCartRally.StoreItems.HelmetUpgrade", "Level": 2.0}]})"},
  };
  for (const auto& [label, item] : bad) {
    SCOPED_TRACE(label);
    auto read = front(item);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Items->size(), 2u);
    EXPECT_NE((*read->Items)[0], nullptr);
    EXPECT_EQ((*read->Items)[1], nullptr);
  }
  // Outermost: an unknown class is an empty entry, a known class of the wrong kind raises.
  StoreItem outer;
  outer.Deserialise(Decode(bad[1].second));
  ASSERT_EQ(outer.Costs->size(), 1u);
  EXPECT_EQ((*outer.Costs)[0], nullptr);
  // Entry 0 fails inside the cost, entry 3 names a reward where a cost belongs, and entry 4 fails
  // inside a reward, so the error gets out from each of these places.
  EXPECT_THROW(outer.Deserialise(Decode(bad[0].second)), DuskNetException);
  EXPECT_THROW(outer.Deserialise(Decode(bad[3].second)), DuskNetException);
  EXPECT_THROW(outer.Deserialise(Decode(bad[4].second)), DuskNetException);
}

TEST(StoreCatalogue, LenientEntries) {
  // A front without "$classname" reads as an empty entry of the catalogue.
  auto catalogue = Read<GetStoreFrontsResponse>(
      R"({"$classname": "DuskNetClient.Store.Core.GetStoreFrontsResponse",
          "StoreFronts": [{"StoreFrontId": 1}, {"$classname": "DuskNetClient.Store.Core.StoreFront"}]})");
  ASSERT_EQ(catalogue->StoreFronts->size(), 2u);
  EXPECT_EQ((*catalogue->StoreFronts)[0], nullptr);
  EXPECT_NE((*catalogue->StoreFronts)[1], nullptr);

  GetWaterfallResponse ladder;
  ladder.Deserialise(Decode(R"({"ItemTypeId": [327710, 1.0, 32768], "ItemAmount": [3]})"));
  // Inside an integer array 1.0 turns into 0 and its neighbours keep their positions, whereas the
  // same kind of number in a single integer member makes the whole object fail.
  EXPECT_EQ(*ladder.ItemTypeId, (std::vector<int32_t>{327710, 0, 32768}));

  // The sale's notice of another class reads as absent; values are not checked.
  FlashSale sale;
  // DialogInfo names the class that belongs to BannerInfo and is dropped alone; the members after
  // it are still read.
  sale.Deserialise(Decode(R"({"DialogInfo": {"$classname":
      "DuskNetClient.Store.FlashSales.BannerInformation", "Message": "m"},
      "BannerInfo": {"$classname": "DuskNetClient.Store.FlashSales.BannerInformation"},
      "StartTime": 1700000000123})"));
  EXPECT_EQ(sale.DialogInfo, nullptr);
  EXPECT_NE(sale.BannerInfo, nullptr);
  EXPECT_EQ(sale.StartTime, 1700000000123);
  CoinPackage price;
  price.Deserialise(Decode(R"({"Coins": -500})"));
  EXPECT_EQ(price.Coins, -500);
}

}  // namespace
