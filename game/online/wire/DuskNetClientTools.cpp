/*
 * Turns decoded JSON maps into wire objects by their "$classname". ConvertAnyObject picks the
 * reflective reader or ConvertObject, and ConvertDictionary applies it to each member, descending
 * into maps that yield no object.
 */
#include "game/online/wire/DuskNetClientTools.h"

#include "game/online/wire/DuskNetEditorWarning.h"
#include "game/online/wire/DuskNetObjectCreator.h"
#include "game/online/wire/DuskNetReflectiveSerialiserBridge.h"
#include "game/online/wire/SafeDeserialisation.h"

std::shared_ptr<DuskNetSerialisable> DuskNetClientTools::ConvertObject(const JsonValue& value) {
  const JsonMap* map = value.Get<JsonMap>();
  if (!map) return nullptr;
  const JsonValue* classname = map->Find("$classname");
  if (!classname) return nullptr;
  const std::string* name = classname->Get<std::string>();
  if (!name) throw DuskNetException("[DuskNet] \"$classname\" is not a string.");
  auto object = DuskNetObjectCreator::CreateObject(*name);
  if (!object) {
    DuskNetEditorWarning("DuskNet Server Error: " + *name + " is not a valid return type.");
    return nullptr;
  }
  object->Deserialise(*map);
  return object;
}

std::shared_ptr<DuskNetSerialisable> DuskNetClientTools::ConvertAnyObject(const JsonValue& value) {
  const JsonMap* map = value.Get<JsonMap>();
  if (map && DuskNetReflectiveSerialiserBridge::NamesClientSerialisable(*map))
    return DuskNetReflectiveSerialiserBridge::Deserialise<DuskNetClientSerialisable>(*map);
  return ConvertObject(value);
}

// Works in place: in {"a": {"b": {"$classname": ...}}}, a yields no object and is walked, then b's
// map is replaced by its object. If ConvertObject throws, members converted earlier stay
// converted.
void DuskNetClientTools::ConvertDictionary(JsonMap& map) {
  for (size_t i = 0; i < map.size(); ++i) {
    JsonValue& value = map.ValueAt(i);
    if (auto object = ConvertAnyObject(value)) {
      value = JsonValue(std::move(object));
      continue;
    }
    JsonMap* nested = value.Get<JsonMap>();
    if (!nested) continue;
    if (nested->Contains("$classname")) {
      if (auto reflected =
              DuskNetReflectiveSerialiserBridge::Deserialise<DuskNetClientSerialisable>(*nested)) {
        // The assignment replaces the map that nested points to, so the loop must move on without
        // touching it.
        value = JsonValue(std::move(reflected));
        continue;
      }
    }
    ConvertDictionary(*nested);
  }
}
