#pragma once
// The roots of every wire object: what the back-end client sends and receives, and what the
// profile and the server-data caches keep as text.

#include <string>
#include <typeinfo>

#include "game/online/wire/JsonValue.h"

class DuskNetSerialisable {
 public:
  virtual ~DuskNetSerialisable() = default;

  // Puts the members into the member map, "$classname" first.
  virtual void SerialiseMembers(JsonMap& json) const = 0;
  // Reads the members from a decoded JSON map; raises a DuskNetException on a member of the
  // wrong kind.
  virtual void Deserialise(const JsonMap& json) = 0;

  // The object's JSON text: one member a line, "name": value. Raises a DuskNetException when
  // a member has no JSON form.
  std::string Serialise() const;

  // Appends the JSON text of one member value.
  static void ParseJSONValueElement(std::string& output, const JsonValue& value);

 protected:
  DuskNetSerialisable() = default;
  DuskNetSerialisable(const DuskNetSerialisable&) = default;
  DuskNetSerialisable& operator=(const DuskNetSerialisable&) = default;
};

// Base of every wire class; writes and reads nothing itself.
class DuskNetObject : public DuskNetSerialisable {
 public:
  void SerialiseMembers(JsonMap& /*json*/) const override {}
  void Deserialise(const JsonMap& /*json*/) override {}
};

// Marks the classes whose values, inside another wire object, are written and read in the
// reflective form (DuskNetReflectiveSerialiserBridge) instead of by their own operations.
class DuskNetClientSerialisable : public DuskNetObject {
 public:
  // The reflective form: the class's public data members under their own names.
  virtual void ReflectMembers(JsonMap& /*json*/) const {}
  // Reads that form back; raises a DuskNetException on a member of the wrong kind.
  virtual void ReadReflected(const JsonMap& /*json*/) {}
};
