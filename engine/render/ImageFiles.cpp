// PNG and JPEG files under the resource folder load as textures with their
// decoded pixels (RGBA8, top row first).

#include <stb/stb_image.h>

#include <climits>

#include "engine/content/Resources.h"
#include "engine/io/Files.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Matches the requested type exactly, so asking for some other asset class gets null before the
// file is read.
std::unique_ptr<Asset> LoadImage(const std::filesystem::path& file, const std::type_info& type) {
  if (type != typeid(Texture) && type != typeid(Asset)) return nullptr;
  auto bytes = ReadBytes(file);
  if (!bytes) return nullptr;
  int width = 0, height = 0, channels = 0;
  stbi_uc* data = nullptr;
  // stb takes the length as an int; an empty or larger file leaves data null and ends in the error
  // below. The final 4 asks for four channels whatever the file holds.
  if (!bytes->empty() && bytes->size() <= size_t(INT_MAX))
    data = stbi_load_from_memory(bytes->data(), int(bytes->size()), &width, &height, &channels, 4);
  if (!data) {
    Log::Error("Resources: " + file.string() + " is not an image it can read");
    return nullptr;
  }
  auto texture = std::make_unique<Texture>(file.stem().string(), width, height);
  // The vector copies the pixels, 16 bytes for a 2 by 2 image, so stb's buffer can be freed next.
  texture->SetPixels(std::vector<uint8_t>(data, data + size_t(width) * size_t(height) * 4));
  stbi_image_free(data);
  return texture;
}

// Runs during static initialisation, purely for its side effect.
const bool kRegistered = [] {
  for (const char* ext : {".png", ".jpg", ".jpeg"}) ResourceService::AddLoader(ext, &LoadImage);
  return true;
}();

}  // namespace
}  // namespace engine
