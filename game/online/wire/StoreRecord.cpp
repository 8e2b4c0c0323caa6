/*
 * Writes and reads the reflective form of values nested in store items, and of arrays that may
 * hold different wire classes. On writing, a value's own class is compared with the declared one,
 * and its wire name is added only when they differ. On reading, that name picks the class to
 * create, and the new object fills itself from the same map. ReadReflectedObject throws on a bad
 * value, while ReadAnyReflected catches the failure and keeps a null in its place.
 */
#include "game/online/wire/StoreRecord.h"

#include "engine/core/Ascii.h"

namespace StoreWire {

namespace {

std::string_view WireNameOf(const DuskNetSerialisable& object) {
  // On a polymorphic reference typeid gives the object's own class. A class with no name raises,
  // since the reader could not tell which class to make.
  const std::string_view name = DuskNetObjectCreator::NameOf(typeid(object));
  if (name.empty()) {
    throw DuskNetException("[DuskNet] The reflective form has no wire name for the value's class.");
  }
  return name;
}

}  // namespace

void DeclaredAs::ReflectMembers(JsonMap& json) const {
  // value_ must not be null; WriteOwn and WriteAnyReflected write a null element as nothing
  // instead of wrapping it.
  const DuskNetClientSerialisable& value = *value_;
  if (typeid(value) != declared_) json.Set("$classname", JsonValue(WireNameOf(value)));
  value.ReflectMembers(json);
}

JsonMap ReflectedObject(const DuskNetSerialisable& object, const std::type_info& declared) {
  JsonMap own;
  object.SerialiseMembers(own);
  JsonMap out;
  // A CoinPackage declared as StoreCostPackage starts with its name; declared as CoinPackage it
  // has none. The loop below drops the name that SerialiseMembers put among the members.
  if (typeid(object) != declared) out.Set("$classname", JsonValue(WireNameOf(object)));
  for (size_t i = 0; i < own.size(); ++i) {
    if (own.KeyAt(i) != "$classname") out.Set(own.KeyAt(i), own.ValueAt(i));
  }
  return out;
}

std::shared_ptr<DuskNetSerialisable> ReadReflectedObject(
    const JsonValue& element, bool (*isDeclared)(const DuskNetSerialisable&),
    std::shared_ptr<DuskNetSerialisable> (*makeDeclared)()) {
  if (element.IsNull()) return nullptr;
  const JsonMap* map = element.Get<JsonMap>();
  if (!map) throw DuskNetException("[DuskNet] A value of the reflective form is not an object.");
  std::shared_ptr<DuskNetSerialisable> object;
  // The bridge hands the form over with "$classname" spelled "$type".
  if (const JsonValue* type = map->Find("$type")) {
    const std::string* name = type->Get<std::string>();
    if (!name) throw DuskNetException("[DuskNet] \"$type\" is not a string.");
    object = DuskNetObjectCreator::CreateObject(*name);
    // Null is tested first because isDeclared takes a reference.
    if (!object || !isDeclared(*object)) {
      throw DuskNetException("[DuskNet] " + *name + " is not a valid type here.");
    }
  } else {
    // makeDeclared must return an object, because it is used at once.
    object = makeDeclared();
  }
  // The class's own read matches the SerialiseMembers call in ReflectedObject.
  object->Deserialise(*map);
  return object;
}

// The declared type passed on is the abstract root, which is no object's own class, so every
// element that is not null carries "$classname".
JsonList WriteAnyReflected(const std::vector<std::shared_ptr<DuskNetSerialisable>>& elements) {
  JsonList list;
  for (const auto& element : elements) {
    if (!element) {
      list.emplace_back();
    } else if (auto reflective =
                   std::dynamic_pointer_cast<const DuskNetClientSerialisable>(element)) {
      list.emplace_back(std::make_shared<DeclaredAs>(reflective, typeid(DuskNetSerialisable)));
    } else {
      list.emplace_back(ReflectedObject(*element, typeid(DuskNetSerialisable)));
    }
  }
  return list;
}

std::vector<std::shared_ptr<DuskNetSerialisable>> ReadAnyReflected(const JsonList& list) {
  std::vector<std::shared_ptr<DuskNetSerialisable>> out;
  out.reserve(list.size());
  for (const JsonValue& element : list) {
    std::shared_ptr<DuskNetSerialisable> object;
    // Kept as the reason when the conversion gives null without raising.
    std::string why = "it is not an object with a known \"$classname\"";
    try {
      object = DuskNetClientTools::ConvertAnyObject(element);
    } catch (const DuskNetException& e) {
      why = e.what();
    }
    if (!object && !element.IsNull())
      DuskNetWarning("[DuskNet] An array element was dropped: " + why);
    // Pushed even when null, so the positions match the input list.
    out.push_back(std::move(object));
  }
  return out;
}

std::string AsciiLower(const std::optional<std::string>& text) {
  return text ? engine::AsciiLower(*text) : std::string();
}

}  // namespace StoreWire
