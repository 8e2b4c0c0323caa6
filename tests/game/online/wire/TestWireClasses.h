/*
 * Gives the wire tests classes whose results are easy to predict. A DuskNetObject here writes
 * itself member by member into a JsonMap and reads itself back through SafeDeserialisation, where
 * an absent member gives a default and a wrong kind throws. Both directions call the base class,
 * so a derived class carries the base's members too. TestItem and TestSpecialItem use the
 * reflective pair ReflectMembers and ReadReflected instead, and TestMapObject writes a map chosen
 * by the test.
 */
#pragma once
// Small wire classes for the tests, registered with the factory under test names.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/online/wire/DuskNetClientTools.h"
#include "game/online/wire/DuskNetSerialisable.h"
#include "game/online/wire/SafeDeserialisation.h"

namespace wiretest {

using SD = SafeDeserialisation;

class TestLeaf : public DuskNetObject {
 public:
  static constexpr std::string_view WIRE_NAME = "DuskNetClient.Test.Core.TestLeaf";
  std::optional<std::string> Name;

  void SerialiseMembers(JsonMap& json) const override {
    DuskNetObject::SerialiseMembers(json);
    // Set after the base has written, so the most derived class has the last word on the name.
    json.Set("$classname", WIRE_NAME);
    json.Set("Name", Name);
  }
  void Deserialise(const JsonMap& json) override {
    Name = SD::GetValueOrDefault<std::optional<std::string>>(json, "Name");
    DuskNetObject::Deserialise(json);
  }
};

// One member of every kind.
class TestRecord : public DuskNetObject {
 public:
  static constexpr std::string_view WIRE_NAME = "DuskNetClient.Test.Core.TestRecord";
  std::optional<std::string> Text;
  bool Flag = false;
  int32_t Count = 0;
  int64_t Stamp = 0;
  double Ratio = 0;
  float Scale = 0;
  std::optional<std::vector<int32_t>> Steps;
  std::shared_ptr<TestLeaf> Leaf;
  std::optional<JsonMap> Table;

  void SerialiseMembers(JsonMap& json) const override {
    DuskNetObject::SerialiseMembers(json);
    json.Set("$classname", WIRE_NAME);
    json.Set("Text", Text);
    json.Set("Flag", Flag);
    json.Set("Count", Count);
    json.Set("Stamp", Stamp);
    json.Set("Ratio", Ratio);
    json.Set("Scale", Scale);
    json.Set("Steps", Steps);
    json.Set("Leaf", Leaf);
    json.Set("Table", Table);
  }
  void Deserialise(const JsonMap& json) override {
    Text = SD::GetValueOrDefault<std::optional<std::string>>(json, "Text");
    Flag = SD::GetValueOrDefault<bool>(json, "Flag");
    Count = SD::GetValueOrDefault<int32_t>(json, "Count");
    Stamp = SD::GetValueOrDefault<int64_t>(json, "Stamp");
    Ratio = SD::GetValueOrDefault<double>(json, "Ratio");
    Scale = SD::GetValueOrDefault<float>(json, "Scale");
    // An absent list stays absent, while list elements follow ConvertArray's own, more lenient
    // rules.
    Steps = DuskNetClientTools::ConvertArray<int32_t>(
        SD::SafelyToArray(SD::GetValueOrDefault<std::optional<JsonList>>(json, "Steps")));
    auto leaf = DuskNetClientTools::ConvertObject(
        JsonValue(SD::GetValueOrDefault<std::optional<JsonMap>>(json, "Leaf")));
    Leaf = std::dynamic_pointer_cast<TestLeaf>(leaf);
    // The cast gives null both for no object and for one of another class. Checking leaf as well
    // separates them: a missing or unknown class leaves Leaf empty, a TestRecord throws, and a
    // TestDerived passes as a TestLeaf.
    if (leaf && !Leaf) throw DuskNetException("Leaf of another class");
    Table = DuskNetClientTools::ConvertDictionary(
        SD::GetValueOrDefault<std::optional<JsonMap>>(json, "Table"));
    DuskNetObject::Deserialise(json);
  }
};

// Its name replaces the base's in place; its own member comes after the base's.
class TestDerived : public TestLeaf {
 public:
  static constexpr std::string_view WIRE_NAME = "DuskNetClient.Test.Extra.TestDerived";
  int64_t Extra = 0;

  void SerialiseMembers(JsonMap& json) const override {
    TestLeaf::SerialiseMembers(json);
    json.Set("$classname", WIRE_NAME);
    json.Set("Extra", Extra);
  }
  void Deserialise(const JsonMap& json) override {
    // Read before the base's members, so a wrong kind here throws while Name is still untouched.
    Extra = SD::GetValueOrDefault<int64_t>(json, "Extra");
    TestLeaf::Deserialise(json);
  }
};

// Written by whatever map it is given.
class TestMapObject : public DuskNetObject {
 public:
  explicit TestMapObject(JsonMap members = {}) : members_(std::move(members)) {}
  // Assigning replaces the whole map, so nothing written earlier remains, not even a $classname. A
  // test can therefore compare the exact text, such as {"v": -0}.
  void SerialiseMembers(JsonMap& json) const override { json = members_; }

 private:
  JsonMap members_;
};

// A client-serialisable value: reflective form inside other wire objects.
class TestItem : public DuskNetClientSerialisable {
 public:
  static constexpr std::string_view WIRE_NAME = "DuskNetClient.Test.Store.TestItem";
  int32_t Id = 0;
  std::optional<std::string> Tag;

  // Writes no $classname; these are the bare members.
  void ReflectMembers(JsonMap& json) const override {
    json.Set("Id", Id);
    json.Set("Tag", Tag);
  }
  void ReadReflected(const JsonMap& json) override {
    Id = SD::GetValueOrDefault<int32_t>(json, "Id");
    Tag = SD::GetValueOrDefault<std::optional<std::string>>(json, "Tag");
  }
};

// Adds a name and no members, so a test can tell which class the factory picked.
class TestSpecialItem : public TestItem {
 public:
  static constexpr std::string_view WIRE_NAME = "DuskNetClient.Test.Store.TestSpecialItem";
};

}  // namespace wiretest
