// libFuzzer target for the wire reader: any text either fails with a DuskNetException or
// gives a value that both writers turn into text the reader takes back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/online/wire/DuskNetClientTools.h"
#include "game/online/wire/DuskNetEditorWarning.h"
#include "game/online/wire/WireJson.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

// No editor here, and nobody to read the warnings.
void DuskNetEditorWarning(std::string_view) {}
void DuskNetWarning(std::string_view) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  JsonValue value;
  try {
    value = WireJson::Parse(text);
  } catch (const DuskNetException&) {
    return 0;
  }
  // The compact writer reads back exactly.
  Check(WireJson::Parse(WireJson::Write(value)) == value);
  // The wire writer's numbers keep 15 digits, so only the reading back is checked.
  std::string wire;
  DuskNetSerialisable::ParseJSONValueElement(wire, value);
  try {
    WireJson::Parse(wire);
  } catch (const DuskNetException&) {
    std::abort();
  }
  if (JsonMap* map = value.Get<JsonMap>()) {
    try {
      DuskNetClientTools::ConvertObject(value);
      DuskNetClientTools::ConvertDictionary(*map);
    } catch (const DuskNetException&) {
    }
  }
  return 0;
}
