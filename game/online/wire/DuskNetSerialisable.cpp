/*
 * Turns a wire object into JSON text: its members are first collected in a map, then a visitor
 * appends each value by its stored kind. Lists and plain maps call back into the same entry point
 * for their contents, so nesting is handled by recursion into one shared string. A nested object
 * makes its own text, through the bridge if it is of the reflective kind.
 */
#include "game/online/wire/DuskNetSerialisable.h"

#include <variant>

#include "game/online/wire/DuskNetReflectiveSerialiserBridge.h"
#include "game/online/wire/WireJson.h"

namespace {

// The kinds in the order the writer tests them: nothing, string, bool, float, array, reflective
// object, other wire object, plain map, number.
struct ElementWriter {
  std::string& out;

  void operator()(std::nullptr_t) const { out += "null"; }
  void operator()(const std::string& s) const { WireJson::WriteString(out, s); }
  void operator()(bool b) const { out += b ? "true" : "false"; }
  // Widening keeps the float's exact value, so 0.1f is written from about 0.10000000149, not from
  // 0.1.
  void operator()(float f) const { WireJson::WriteDouble(out, double(f)); }
  void operator()(const JsonList& list) const {
    out += '[';
    for (size_t i = 0; i < list.size(); ++i) {
      if (i) out += ',';
      DuskNetSerialisable::ParseJSONValueElement(out, list[i]);
    }
    out += ']';
  }
  void operator()(const JsonValue::Object& object) const {
    // JsonValue's constructor stores a null pointer as nothing, so the pointer is set here.
    if (auto* reflective = dynamic_cast<const DuskNetClientSerialisable*>(object.get())) {
      out += DuskNetReflectiveSerialiserBridge::SerialiseUndeclared(*reflective);
    } else {
      out += object->Serialise();
    }
  }
  void operator()(const JsonMap& map) const {
    out += '{';
    for (size_t i = 0; i < map.size(); ++i) {
      if (i) out += ',';
      WireJson::WriteString(out, map.KeyAt(i));
      // A plain map has a space on both sides of the colon, an object's member only after it.
      out += " : ";
      DuskNetSerialisable::ParseJSONValueElement(out, map.ValueAt(i));
    }
    out += '}';
  }
  void operator()(int32_t i) const { out += std::to_string(i); }
  void operator()(int64_t i) const { out += std::to_string(i); }
  void operator()(double d) const { WireJson::WriteDouble(out, d); }
};

}  // namespace

std::string DuskNetSerialisable::Serialise() const {
  JsonMap members;
  SerialiseMembers(members);
  std::string out = "{";
  for (size_t i = 0; i < members.size(); ++i) {
    // Members a = 1 and b = null give {"a": 1,\r\n"b": null}.
    if (i) out += ",\r\n";
    // Member names are the classes' own identifiers and are written as they are.
    out += '"';
    out += members.KeyAt(i);
    out += "\": ";
    ParseJSONValueElement(out, members.ValueAt(i));
  }
  out += '}';
  return out;
}

void DuskNetSerialisable::ParseJSONValueElement(std::string& output, const JsonValue& value) {
  // If a nested value raises, output keeps what was appended before it.
  std::visit(ElementWriter{output}, value.Raw());
}
