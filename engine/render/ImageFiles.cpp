// PNG and JPEG files under the resource folder load as textures of their size.
// Headless, the pixels are not kept.

#include <stb/stb_image.h>

#include "engine/content/Resources.h"
#include "engine/io/Files.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

std::unique_ptr<Asset> LoadImage(const std::filesystem::path& file, const std::type_info& type) {
  if (type != typeid(Texture) && type != typeid(Asset)) return nullptr;
  auto bytes = ReadBytes(file);
  if (!bytes) return nullptr;
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes->data(), int(bytes->size()), &width, &height, &channels)) {
    Log::Error("Resources: " + file.string() + " is not an image it can read");
    return nullptr;
  }
  return std::make_unique<Texture>(file.stem().string(), width, height);
}

const bool kRegistered = [] {
  for (const char* ext : {".png", ".jpg", ".jpeg"}) ResourceService::AddLoader(ext, &LoadImage);
  return true;
}();

}  // namespace
}  // namespace engine
