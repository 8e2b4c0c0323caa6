// libFuzzer target for the content loader: any text read as a scene or template, a data asset
// or whatever its top-level record makes it gives errors or content, never a crash. The game's
// classes are registered, so shipped scenes and data assets reach every field reader.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/content/JsonContent.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"

namespace {

engine::Engine& TheEngine() {
  // One engine for the whole run: data assets may load the shipped resources they name. It is
  // never destroyed: the object slots are static too, and may go first at exit.
  static engine::Engine* engine = new engine::Engine();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TheEngine();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::content::ParseTemplate(text, "fuzz.json");
  engine::content::ParseDataAsset(text, "fuzz.json");
  engine::content::ReadContent(text, "fuzz.json");
  return 0;
}
