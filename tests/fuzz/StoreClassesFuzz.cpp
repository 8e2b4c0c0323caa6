// libFuzzer target for the store wire classes: any text either fails cleanly or gives objects
// that write text which reads back as the same objects.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/online/wire/DuskNetClientTools.h"
#include "game/online/wire/DuskNetEditorWarning.h"
#include "game/online/wire/WireJson.h"
#include "game/profile/store/StoreClasses.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Written and read again, an object that was read gives back the same text.
void CheckRoundTrip(const DuskNetSerialisable& object) {
  std::string text;
  try {
    text = object.Serialise();
  } catch (const DuskNetException&) {
    return;  // a value with no JSON form raises, as it should
  }
  std::shared_ptr<DuskNetSerialisable> again;
  try {
    again = DuskNetClientTools::ConvertObject(WireJson::Parse(text));
  } catch (const DuskNetException&) {
    std::abort();
  }
  Check(again != nullptr);
  Check(again->Serialise() == text);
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
  std::shared_ptr<DuskNetSerialisable> object;
  try {
    object = DuskNetClientTools::ConvertObject(value);
  } catch (const DuskNetException&) {
    return 0;
  }
  if (object) CheckRoundTrip(*object);
  if (JsonMap* map = value.Get<JsonMap>()) {
    try {
      DuskNetClientTools::ConvertDictionary(*map);
    } catch (const DuskNetException&) {
    }
  }
  return 0;
}
