/*
 * Writes and reads client-serialisable objects as JSON text whose class name is under "$type"
 * inside and "$classname" on the wire. Serialise renames the key last, after the members are
 * written; Read renames it back first, then makes the object and lets it read its members.
 * ReplaceAll does both renamings on the text itself.
 */
#include "game/online/wire/DuskNetReflectiveSerialiserBridge.h"

#include "game/online/wire/DuskNetEditorWarning.h"

std::string DuskNetReflectiveSerialiserBridge::ReplaceAll(std::string text, std::string_view from,
                                                          std::string_view to) {
  // The search resumes behind the inserted text, so a replacement is not scanned again; from must
  // not be empty, or the loop would not end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string DuskNetReflectiveSerialiserBridge::Serialise(const std::type_info& type,
                                                         const DuskNetClientSerialisable& value) {
  JsonMap members;
  if (typeid(value) != type) {
    const std::string_view name = DuskNetObjectCreator::NameOf(typeid(value));
    if (name.empty()) {
      throw DuskNetException(
          "[DuskNet] The reflective form has no wire name for the value's class.");
    }
    members.Set("$type", JsonValue(name));
  }
  value.ReflectMembers(members);
  return ReplaceAll(WireJson::Write(JsonValue(std::move(members))), "$type", "$classname");
}

std::string DuskNetReflectiveSerialiserBridge::SerialiseUndeclared(
    const DuskNetClientSerialisable& value) {
  const bool named = !DuskNetObjectCreator::NameOf(typeid(value)).empty();
  // Passing the base class as the declared type makes the two types differ, so Serialise writes
  // the name. An unregistered class is passed as its own type, which skips the name lookup that
  // would throw.
  return Serialise(named ? typeid(DuskNetClientSerialisable) : typeid(value), value);
}

bool DuskNetReflectiveSerialiserBridge::NamesClientSerialisable(const JsonMap& map) {
  const JsonValue* classname = map.Find("$classname");
  const std::string* name = classname ? classname->Get<std::string>() : nullptr;
  if (!name) return false;
  // A throwaway object is made just to test its class; an unknown name gives null, and the cast of
  // null is null, hence false.
  return dynamic_cast<const DuskNetClientSerialisable*>(
             DuskNetObjectCreator::CreateObject(*name).get()) != nullptr;
}

std::shared_ptr<DuskNetClientSerialisable> DuskNetReflectiveSerialiserBridge::Read(
    std::string_view text, bool (*isT)(const DuskNetSerialisable&),
    std::shared_ptr<DuskNetClientSerialisable> (*makeT)(), bool element) {
  try {
    const JsonValue parsed = WireJson::Parse(ReplaceAll(std::string(text), "$classname", "$type"));
    const JsonMap* map = parsed.Get<JsonMap>();
    if (!map) throw DuskNetException("[DuskNet] The reflective form is not an object.");
    std::shared_ptr<DuskNetClientSerialisable> object;
    if (const JsonValue* type = map->Find("$type")) {
      const std::string* name = type->Get<std::string>();
      if (!name) throw DuskNetException("[DuskNet] \"$type\" is not a string.");
      object = std::dynamic_pointer_cast<DuskNetClientSerialisable>(
          DuskNetObjectCreator::CreateObject(*name));
      if (!object || !isT(*object)) {
        throw DuskNetException("[DuskNet] " + *name + " is not a client-serialisable type here.");
      }
    } else {
      object = makeT();
      if (!object) throw DuskNetException("[DuskNet] The declared type cannot be made.");
    }
    object->ReadReflected(*map);
    return object;
  } catch (const DuskNetException& e) {
    // An object whose reading failed midway is discarded. A lost array element is logged in every
    // run, other failures just in the editor.
    if (element)
      DuskNetWarning("[DuskNet] An array element was dropped: " + std::string(e.what()));
    else
      DuskNetEditorWarning("DuskNet Server Error: " + std::string(e.what()));
    return nullptr;
  }
}
