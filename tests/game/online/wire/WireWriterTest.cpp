// The wire text, byte for byte.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/online/wire/DuskNetReflectiveSerialiserBridge.h"
#include "game/online/wire/WireJson.h"
#include "tests/game/online/wire/TestWireClasses.h"

namespace {

using namespace wiretest;

// Values are written out and compared with exact text, including line breaks, spacing and number
// format. Two writers are covered: Serialise on wire objects, which breaks lines between members,
// and WireJson::Write, which is compact and keeps doubles recognisable. Members and Leaf build the
// inputs, and TestMapObject wraps a map so that its entries become the members of a wire object.
// Some texts are also parsed again to show that nothing is lost on the way back.
JsonMap Members(std::initializer_list<std::pair<const char*, JsonValue>> entries) {
  JsonMap map;
  for (const auto& [key, value] : entries) map.Set(key, value);
  return map;
}

std::shared_ptr<TestLeaf> Leaf(const char* name) {
  auto leaf = std::make_shared<TestLeaf>();
  leaf->Name = name;
  return leaf;
}

struct GoldenCase {
  const char* what;
  JsonMap members;
  const char* text;
};

TEST(WireWriter, GoldenTexts) {
  // Three layouts meet here: members of a wire object are parted by a comma and CRLF, entries of a
  // plain map by a bare comma with a space on both sides of the colon, and array elements by a
  // bare comma. Doubles keep 15 significant digits, so 1.0 / 3 ends after fifteen threes.
  // Exponents start at 1E+15 and 1E-05, while 123456789012345 and 0.0001 stay fixed. A float is
  // widened first, which is why 0.1f shows 0.100000001490116.
  const GoldenCase cases[] = {
      {"empty object", {}, "{}"},
      {"one member is one line", Members({{"$classname", "DuskNetClient.A"}}),
       "{\"$classname\": \"DuskNetClient.A\"}"},
      {"members on lines of their own", Members({{"a", 1}, {"b", true}, {"c", nullptr}}),
       "{\"a\": 1,\r\n\"b\": true,\r\n\"c\": null}"},
      {"escapes", Members({{"s", "q\" b\\ n\n r\r t\t"}}),
       "{\"s\": \"q\\\" b\\\\ n\\n r\\r t\\t\"}"},
      {"other control bytes in lower-case hex", Members({{"s", "\x01\x08\x0c\x1f"}}),
       "{\"s\": \"\\u0001\\u0008\\u000c\\u001f\"}"},
      {"non-ASCII and DEL stand as they are", Members({{"s", "\x7f\xc3\xa9\xe2\x82\xac"}}),
       "{\"s\": \"\x7f\xc3\xa9\xe2\x82\xac\"}"},
      {"integers", Members({{"i", int32_t(-5)}, {"l", int64_t(-9007199254740993)}}),
       "{\"i\": -5,\r\n\"l\": -9007199254740993}"},
      {"whole and fixed doubles",
       Members({{"a", 5.0}, {"b", 0.5}, {"c", 0.0001}, {"d", -0.0}, {"e", 1.0 / 3}}),
       "{\"a\": 5,\r\n\"b\": 0.5,\r\n\"c\": 0.0001,\r\n\"d\": -0,\r\n\"e\": 0.333333333333333}"},
      {"exponent doubles",
       Members({{"a", 1e-5}, {"b", 1e15}, {"c", 123456789012345678.0}, {"d", -2.5e-300}}),
       "{\"a\": 1E-05,\r\n\"b\": 1E+15,\r\n\"c\": 1.23456789012346E+17,\r\n\"d\": -2.5E-300}"},
      {"largest double", Members({{"a", std::numeric_limits<double>::max()}}),
       "{\"a\": 1.79769313486232E+308}"},
      {"largest fixed double", Members({{"a", 123456789012345.0}}), "{\"a\": 123456789012345}"},
      {"a float is written widened", Members({{"f", 0.1f}, {"g", 3.0f}}),
       "{\"f\": 0.100000001490116,\r\n\"g\": 3}"},
      {"arrays use bare commas", Members({{"a", JsonList{1, "x", nullptr}}, {"b", JsonList{}}}),
       "{\"a\": [1,\"x\",null],\r\n\"b\": []}"},
      {"typed arrays", Members({{"a", std::vector<int32_t>{3, -4}}}), "{\"a\": [3,-4]}"},
      {"plain maps keep one line with spaced colons",
       Members({{"m", Members({{"a", 1}, {"b\n", Members({})}})}}),
       "{\"m\": {\"a\" : 1,\"b\\n\" : {}}}"},
      {"a wire object keeps its layout, also inside a map",
       Members({{"o", Leaf("x")}, {"m", Members({{"k", Leaf("y")}})}}),
       "{\"o\": {\"$classname\": \"DuskNetClient.Test.Core.TestLeaf\",\r\n\"Name\": \"x\"},\r\n"
       "\"m\": {\"k\" : {\"$classname\": \"DuskNetClient.Test.Core.TestLeaf\",\r\n\"Name\": "
       "\"y\"}}}"},
      {"arrays of wire objects", Members({{"a", std::vector{Leaf("x")}}}),
       "{\"a\": [{\"$classname\": \"DuskNetClient.Test.Core.TestLeaf\",\r\n\"Name\": \"x\"}]}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TestMapObject(c.members).Serialise(), c.text) << c.what;
  }
}

// The subclass name takes over the value of the $classname entry that the base class set, so the
// entry stays ahead of Name. An unset Name is written as null, not left out, and a plain
// DuskNetObject has no class name to write.
TEST(WireWriter, ClassnameComesFirstAndSubclassReplacesItInPlace) {
  TestDerived derived;
  derived.Name = std::nullopt;
  derived.Extra = 7;
  EXPECT_EQ(derived.Serialise(),
            "{\"$classname\": \"DuskNetClient.Test.Extra.TestDerived\",\r\n\"Name\": null,\r\n"
            "\"Extra\": 7}");
  EXPECT_EQ(DuskNetObject().Serialise(), "{}");
}

TEST(WireWriter, NumbersWithoutJsonFormRaise) {
  // The list and the map show that the check reaches nested values, and the float infinity that
  // widening does not hide it.
  const JsonValue bad[] = {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<float>::infinity(), JsonList{std::nanf("")},
                           Members({{"k", -std::numeric_limits<double>::infinity()}})};
  for (const auto& value : bad) {
    EXPECT_THROW(TestMapObject(Members({{"v", value}})).Serialise(), DuskNetException);
    EXPECT_THROW(WireJson::Write(value), DuskNetException);
  }
}

// Where nothing declares its type, a client-serialisable value carries its class name, so that
// it reads back as itself and not as a plain map.
TEST(WireWriter, ClientSerialisableValuesUseTheCompactReflectiveFormWithTheirName) {
  auto item = std::make_shared<TestItem>();
  item->Id = 3;
  // The swap between $type and $classname also touches text inside values: it is written as
  // $classname and must be turned back on reading.
  item->Tag = "keeps $type in text";
  const std::string text = TestMapObject(Members({{"Item", item}})).Serialise();
  EXPECT_EQ(text,
            "{\"Item\": {\"$classname\":\"DuskNetClient.Test.Store.TestItem\",\"Id\":3,\"Tag\":"
            "\"keeps $classname in text\"}}");
  JsonMap read = *WireJson::Parse(text).Get<JsonMap>();
  // Parsing alone gives a plain map. ConvertDictionary changes the map in place, and the entry
  // under Item then holds an object of the named class.
  DuskNetClientTools::ConvertDictionary(read);
  const auto* back = read.Find("Item")->Get<JsonValue::Object>();
  ASSERT_TRUE(back);
  auto* backItem = dynamic_cast<const TestItem*>(back->get());
  ASSERT_TRUE(backItem);
  EXPECT_EQ(backItem->Id, 3);
  EXPECT_EQ(backItem->Tag, "keeps $type in text");

  TestSpecialItem special;
  special.Id = 4;
  // The declared type is TestItem but the object is a TestSpecialItem, so the name is written for
  // the reader to find the subclass.
  EXPECT_EQ(DuskNetReflectiveSerialiserBridge::Serialise(typeid(TestItem), special),
            "{\"$classname\":\"DuskNetClient.Test.Store.TestSpecialItem\",\"Id\":4,\"Tag\":null}");
}

TEST(WireWriter, GeneralWriterKeepsDoublesDoubles) {
  // Serialise writes 5.0 as a bare 5, but here it must stay 5.0: the reader would take 5 for an
  // int64_t, and the comparison after parsing expects the same map.
  const JsonMap map = Members({{"a", 5.0}, {"b", int64_t(5)}, {"c", 1e300}, {"d", "\"\x01"}});
  const std::string text = WireJson::Write(map);
  EXPECT_EQ(text, "{\"a\":5.0,\"b\":5,\"c\":1E+300,\"d\":\"\\\"\\u0001\"}");
  EXPECT_EQ(WireJson::Parse(text), JsonValue(map));
}

}  // namespace
