// Typed reads, conversions to objects and arrays, the factory and the reflective bridge.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/platform/Application.h"
#include "game/online/wire/DuskNetObjectCreator.h"
#include "game/online/wire/DuskNetReflectiveSerialiserBridge.h"
#include "game/online/wire/WireJson.h"
#include "tests/engine/EngineTest.h"
#include "tests/game/online/wire/TestWireClasses.h"

namespace {

using namespace wiretest;

// The text must be a JSON object: Get returns a pointer that is dereferenced unchecked. The map is
// copied out before the parsed value goes away.
JsonMap Decode(std::string_view text) {
  return *WireJson::Parse(text).Get<JsonMap>();
}

// One member "v" read as T; nullopt when the read raises.
template <class T>
std::optional<T> Read(std::string_view valueText) {
  // Decoding stays outside the try, so a mistake in the test's own JSON is not taken for a refused
  // read. When T is itself optional the result has two layers: an empty outer one means the read
  // threw, an empty inner one means it accepted a null.
  const JsonMap map = Decode("{\"v\": " + std::string(valueText) + "}");
  try {
    return SD::GetValueOrDefault<T>(map, "v");
  } catch (const DuskNetException&) {
    return std::nullopt;
  }
}

TEST(WireReads, StrictAndLenientKinds) {
  using OptString = std::optional<std::string>;
  using OptList = std::optional<JsonList>;
  using OptMap = std::optional<JsonMap>;
  // Integers and booleans are strict; a null under them is an error too.
  EXPECT_EQ(Read<int64_t>("12"), 12);
  // The fraction part makes this a double, and a whole value does not turn it back into an
  // integer.
  EXPECT_EQ(Read<int64_t>("12.0"), std::nullopt);
  EXPECT_EQ(Read<int64_t>("true"), std::nullopt);
  EXPECT_EQ(Read<int64_t>("null"), std::nullopt);
  EXPECT_EQ(Read<bool>("true"), true);
  EXPECT_EQ(Read<bool>("1"), std::nullopt);
  EXPECT_EQ(Read<bool>("null"), std::nullopt);
  // 32-bit members keep the low 32 bits of the 64-bit value.
  EXPECT_EQ(Read<int32_t>("4294967301"), 5);
  // 4294967301 is 2^32 + 5, so 5 remains above; 2147483648 is 2^31, which sets just the sign bit
  // and reads as the lowest 32-bit value.
  EXPECT_EQ(Read<int32_t>("2147483648"), -2147483648);
  EXPECT_EQ(Read<int32_t>("-1"), -1);
  EXPECT_EQ(Read<int32_t>("1.5"), std::nullopt);
  // Doubles take integers; floats take both inside the float range.
  EXPECT_EQ(Read<double>("5"), 5.0);
  EXPECT_EQ(Read<double>("0.25"), 0.25);
  EXPECT_EQ(Read<double>("\"5\""), std::nullopt);
  EXPECT_EQ(Read<double>("null"), std::nullopt);
  EXPECT_EQ(Read<float>("3"), 3.0f);
  EXPECT_EQ(Read<float>("0.5"), 0.5f);
  // The largest float is about 3.4e38; a value beyond it is refused instead of becoming infinity.
  EXPECT_EQ(Read<float>("1e39"), std::nullopt);
  EXPECT_EQ(Read<float>("-1e39"), std::nullopt);
  // Strings, lists and maps: null stays absent, any other kind is an error.
  EXPECT_EQ(Read<OptString>("\"\""), OptString(""));
  EXPECT_EQ(Read<OptString>("null"), std::optional<OptString>(OptString()));
  EXPECT_EQ(Read<OptString>("5"), std::nullopt);
  EXPECT_EQ(Read<OptList>("[]"), OptList(JsonList{}));
  EXPECT_EQ(Read<OptList>("null"), std::optional<OptList>(OptList()));
  EXPECT_EQ(Read<OptList>("{}"), std::nullopt);
  EXPECT_EQ(Read<OptMap>("{}"), OptMap(JsonMap{}));
  EXPECT_EQ(Read<OptMap>("[]"), std::nullopt);
}

// A double of negative zero is written "-0"; it reads back with its sign, and integer members
// still take "-0" as 0.
TEST(WireReads, NegativeZeroKeepsItsSign) {
  JsonMap written;
  written.Set("v", JsonValue(-0.0));
  const std::string text = TestMapObject(written).Serialise();
  EXPECT_EQ(text, "{\"v\": -0}");
  const JsonMap map = Decode(text);
  const double back = SD::GetValueOrDefault<double>(map, "v");
  EXPECT_EQ(back, 0.0);
  // Negative zero compares equal to 0.0, so the line above would pass without the sign; signbit is
  // what proves it. A reader that took "-0" for an integer would lose it.
  EXPECT_TRUE(std::signbit(back));
  EXPECT_TRUE(std::signbit(SD::GetValueOrDefault<float>(map, "v")));
  EXPECT_EQ(Read<int64_t>("-0"), 0);
  EXPECT_EQ(Read<int32_t>("-0"), 0);
  EXPECT_EQ(Read<int64_t>("-0.5"), std::nullopt);
  EXPECT_FALSE(std::signbit(*Read<double>("0")));
}

// Absent is not the same as null: a missing int64_t gives 0, while a null in its place throws, as
// the test of kinds shows.
TEST(WireReads, AbsentMembersGiveDefaults) {
  const JsonMap empty;
  EXPECT_EQ(SD::GetValueOrDefault<int64_t>(empty, "x"), 0);
  EXPECT_EQ(SD::GetValueOrDefault<float>(empty, "x"), 0.0f);
  EXPECT_EQ(SD::GetValueOrDefault<bool>(empty, "x"), false);
  EXPECT_EQ(SD::GetValueOrDefault<std::optional<std::string>>(empty, "x"), std::nullopt);
  // Members the class does not read are ignored.
  TestLeaf leaf;
  leaf.Deserialise(Decode(R"({"Name": "n", "Other": [1, {"a": 2}]})"));
  EXPECT_EQ(leaf.Name, "n");
}

TEST(WireConvertArray, ElementRules) {
  using Ints = std::optional<std::vector<int32_t>>;
  auto list = [](std::string_view text) { return *WireJson::Parse(text).Get<JsonList>(); };

  EXPECT_EQ(DuskNetClientTools::ConvertArray<int32_t>(std::nullopt), Ints());
  // Elements are treated more gently than members. 4294967301 still wraps to 5, but 2.5, "x" and
  // null become 0 where a member read would throw, and the array keeps its length.
  EXPECT_EQ(DuskNetClientTools::ConvertArray<int32_t>(list(R"([1, 4294967301, 2.5, "x", null])")),
            Ints(std::vector<int32_t>{1, 5, 0, 0, 0}));
  EXPECT_EQ(DuskNetClientTools::ConvertArray<double>(list("[1, 2.5]")),
            (std::optional<std::vector<double>>(std::vector<double>{1.0, 2.5})));
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so getting it back exactly shows
  // that integers do not pass through one.
  EXPECT_EQ(DuskNetClientTools::ConvertArray<int64_t>(list("[9007199254740993, true]")),
            (std::optional<std::vector<int64_t>>(std::vector<int64_t>{9007199254740993, 0})));
  EXPECT_EQ(
      DuskNetClientTools::ConvertArray<std::optional<std::string>>(list(R"(["a", null, true])")),
      (std::optional<std::vector<std::optional<std::string>>>(
          std::vector<std::optional<std::string>>{"a", std::nullopt, std::nullopt})));

  try {
    // Unlike the boolean above, which becomes an absent string, an integer in a string array
    // throws.
    DuskNetClientTools::ConvertArray<std::optional<std::string>>(list(R"(["a", 5])"));
    FAIL();
  } catch (const DuskNetException& e) {
    EXPECT_STREQ(e.what(),
                 "[DuskNet] Casting from long to anything other than int, float, double or long "
                 "is not allowed.");
  }
  EXPECT_THROW(DuskNetClientTools::ConvertArray<bool>(list("[1]")), DuskNetException);

  // Objects: an unknown class, a map without a class and a string become nothing, in place.
  const auto leaves = DuskNetClientTools::ConvertArray<std::shared_ptr<TestLeaf>>(list(
      R"([{"$classname": "DuskNetClient.Test.Core.TestLeaf", "Name": "a"},
          {"$classname": "DuskNetClient.Test.Core.Nope"}, {"Name": "b"}, "c",
          {"$classname": "DuskNetClient.Test.Extra.TestDerived", "Extra": 2}])"));
  ASSERT_TRUE(leaves);
  ASSERT_EQ(leaves->size(), 5u);
  EXPECT_EQ((*leaves)[0]->Name, "a");
  EXPECT_FALSE((*leaves)[1]);
  EXPECT_FALSE((*leaves)[2]);
  EXPECT_FALSE((*leaves)[3]);
  // A class derived from the element type is accepted and keeps its own type.
  EXPECT_TRUE(std::dynamic_pointer_cast<TestDerived>((*leaves)[4]));

  // A known object of another class is an error, in any array.
  const JsonList record = list(R"([{"$classname": "DuskNetClient.Test.Core.TestRecord"}])");
  EXPECT_THROW(DuskNetClientTools::ConvertArray<std::shared_ptr<TestLeaf>>(record),
               DuskNetException);
  EXPECT_THROW(DuskNetClientTools::ConvertArray<int32_t>(record), DuskNetException);
}

TEST(WireConvertObject, FactoryAndClassnames) {
  EXPECT_TRUE(std::dynamic_pointer_cast<TestLeaf>(
      DuskNetObjectCreator::CreateObject("DuskNetClient.Test.Core.TestLeaf")));
  // Names match exactly: a changed letter case, a trailing space, the short name, a prefix and the
  // empty name each give null without throwing.
  for (const char* name : {"duskNetClient.Test.Core.TestLeaf", "DuskNetClient.Test.Core.TestLeaf ",
                           "TestLeaf", "DuskNetClient.Test.Core", ""}) {
    EXPECT_FALSE(DuskNetObjectCreator::CreateObject(name)) << name;
  }

  EXPECT_FALSE(DuskNetClientTools::ConvertObject(JsonValue()));
  EXPECT_FALSE(DuskNetClientTools::ConvertObject(JsonValue("DuskNetClient.Test.Core.TestLeaf")));
  EXPECT_FALSE(DuskNetClientTools::ConvertObject(Decode(R"({"Name": "x"})")));
  EXPECT_FALSE(DuskNetClientTools::ConvertObject(Decode(R"({"$classname": "Nope"})")));
  // A missing or unknown class name gives null, but one that is not a string is an error.
  EXPECT_THROW(DuskNetClientTools::ConvertObject(Decode(R"({"$classname": 5})")), DuskNetException);
  auto derived = std::dynamic_pointer_cast<TestDerived>(DuskNetClientTools::ConvertObject(
      Decode(R"({"$classname": "DuskNetClient.Test.Extra.TestDerived", "Name": "n",
                 "Extra": 9})")));
  ASSERT_TRUE(derived);
  // Name belongs to the base, so this shows that the derived read went on to the base's.
  EXPECT_EQ(derived->Name, "n");
  EXPECT_EQ(derived->Extra, 9);
  // A member of the wrong kind ends the read.
  EXPECT_THROW(DuskNetClientTools::ConvertObject(Decode(
                   R"({"$classname": "DuskNetClient.Test.Extra.TestDerived", "Extra": 12.0})")),
               DuskNetException);
}

TEST(WireConvertDictionary, ConvertsNestedMapsButNotLists) {
  JsonMap map = Decode(R"({
    "leaf": {"$classname": "DuskNetClient.Test.Core.TestLeaf", "Name": "a"},
    "inner": {"deeper": {"$classname": "DuskNetClient.Test.Core.TestLeaf"}, "n": 1},
    "item": {"$classname": "DuskNetClient.Test.Store.TestItem", "Id": 4},
    "unknown": {"$classname": "Nope", "x": {"$classname": "DuskNetClient.Test.Core.TestLeaf"}},
    "list": [{"$classname": "DuskNetClient.Test.Core.TestLeaf"}],
    "n": 2})");
  // The map is changed in place: members holding a known class turn from maps into objects, at
  // depth too, while a list keeps its raw maps.
  DuskNetClientTools::ConvertDictionary(map);
  EXPECT_TRUE(map.Find("leaf")->Is<JsonValue::Object>());
  const JsonMap* inner = map.Find("inner")->Get<JsonMap>();
  ASSERT_TRUE(inner);
  EXPECT_TRUE(inner->Find("deeper")->Is<JsonValue::Object>());
  EXPECT_TRUE(map.Find("item")->Is<JsonValue::Object>());
  // An unknown class stays a map, and is walked like any other.
  const JsonMap* unknown = map.Find("unknown")->Get<JsonMap>();
  ASSERT_TRUE(unknown);
  EXPECT_TRUE(unknown->Find("x")->Is<JsonValue::Object>());
  EXPECT_TRUE(map.Find("list")->Get<JsonList>()->front().Is<JsonMap>());
  EXPECT_EQ(*map.Find("n"), JsonValue(int64_t(2)));
  EXPECT_EQ(DuskNetClientTools::ConvertDictionary(std::optional<JsonMap>()), std::nullopt);
}

TEST(WireBridge, ReadsTheReflectiveForm) {
  using Bridge = DuskNetReflectiveSerialiserBridge;
  auto plain = Bridge::Deserialise<TestItem>(std::string_view(R"({"Id":3,"Tag":"a $classname"})"));
  ASSERT_TRUE(plain);
  // An exact type check, since a TestSpecialItem would also fit the pointer. With no class name in
  // the text, the requested type is built.
  EXPECT_EQ(typeid(*plain), typeid(TestItem));
  EXPECT_EQ(plain->Id, 3);
  EXPECT_EQ(plain->Tag, "a $type");  // the swap is textual

  auto special = Bridge::Deserialise<TestItem>(
      std::string_view(R"({"$classname":"DuskNetClient.Test.Store.TestSpecialItem","Id":4})"));
  EXPECT_TRUE(std::dynamic_pointer_cast<TestSpecialItem>(special));

  // Broken JSON, a top level that is no object, a member of the wrong kind, an unknown class and a
  // known class that is no TestItem. The bridge answers each with null, where the plain reads
  // would throw for a wrong kind.
  for (const char* bad : {"{", "[]", R"({"Id":"x"})", R"({"$classname":"Nope"})",
                          R"({"$classname":"DuskNetClient.Test.Core.TestLeaf"})"}) {
    EXPECT_FALSE(Bridge::Deserialise<TestItem>(std::string_view(bad))) << bad;
  }
  const auto list = Bridge::Deserialise<TestItem>(
      std::optional<JsonList>(*WireJson::Parse(R"([{"Id":1}, 2, {"Id":"x"}])").Get<JsonList>()));
  // A bad element costs only its own place: three go in and three come out, with 1 and 2 empty, so
  // positions still match the source.
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ((*list)[0]->Id, 1);
  EXPECT_FALSE((*list)[1]);
  EXPECT_FALSE((*list)[2]);
}

// Needs a running engine to switch the editor flag and count log lines, unlike the plain tests
// above.
class WireEditorWarnings : public engine::testing::EngineTest {};

TEST_F(WireEditorWarnings, OnlyInsideTheEditor) {
  // Sets off both warnings at once: an empty map leaves Name undefined, and Nope is not a
  // registered class.
  auto readAll = [] {
    TestLeaf leaf;
    leaf.Deserialise(JsonMap{});
    DuskNetClientTools::ConvertObject(Decode(R"({"$classname": "Nope"})"));
  };
  // The same reads run first outside the editor, so the warnings counted later can come only from
  // the second run.
  readAll();
  EXPECT_EQ(CountLines(engine::LogType::Warning), 0);

  engine.Service<engine::Application>().SetEditor(true);
  readAll();
  EXPECT_EQ(CountLines(engine::LogType::Warning,
                       "[DuskNet] Deserialisation warning, value not defined for 'Name', using "
                       "default value."),
            1);
  EXPECT_EQ(CountLines(engine::LogType::Warning,
                       "DuskNet Server Error: Nope is not a valid return type."),
            1);
}

}  // namespace
