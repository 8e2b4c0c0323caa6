/*
 * Makes textures at run time from raw pixels or encoded image bytes. Both ways check the input,
 * build the texture and hand it to RuntimeTextureStore, which owns it until Destroy removes it;
 * bad input logs an error and gives an empty Ref.
 */
#include "engine/ui/RuntimeTexture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"

namespace engine {

int BytesPerPixel(PixelFormat format) {
  return format == PixelFormat::RGBA32 ? 4 : 2;
}

Ref<RuntimeTexture> RuntimeTexture::Create(std::string name, int32_t width, int32_t height,
                                           PixelFormat format, std::span<const uint8_t> pixels) {
  // The signs are checked first, since a negative size would turn huge as size_t. A 4x2 RGBA32
  // image needs exactly 32 bytes.
  if (width <= 0 || height <= 0 ||
      pixels.size() != size_t(width) * size_t(height) * size_t(BytesPerPixel(format))) {
    Log::Error("RuntimeTexture \"" + name + "\": " + std::to_string(pixels.size()) +
               " bytes do not make a " + std::to_string(width) + "x" + std::to_string(height) +
               " image");
    return {};
  }
  auto made = std::make_unique<RuntimeTexture>(std::move(name), width, height, format);
  made->pixels_.assign(pixels.begin(), pixels.end());
  return Ref<RuntimeTexture>(Engine::Current().Service<RuntimeTextureStore>().Add(std::move(made)));
}

Ref<RuntimeTexture> RuntimeTexture::Decode(std::string name, std::span<const uint8_t> bytes) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = nullptr;
  // stb takes the length as an int, hence the limit. The final 4 asks for RGBA whatever channels
  // the image has.
  if (!bytes.empty() && bytes.size() <= size_t(INT_MAX))
    data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    Log::Error("RuntimeTexture \"" + name + "\": the bytes are not a PNG or JPEG image (" +
               (bytes.empty() ? std::string("empty") : std::string(stbi_failure_reason())) + ")");
    return {};
  }
  auto made = std::make_unique<RuntimeTexture>(std::move(name), w, h, PixelFormat::RGBA32);
  // Decoded rows run top to bottom; textures keep theirs from the bottom.
  const size_t row = size_t(w) * 4;
  made->pixels_.resize(row * size_t(h));
  // With 3 rows, row 0 is copied from decoded row 2.
  for (int y = 0; y < h; ++y)
    std::copy_n(data + size_t(h - 1 - y) * row, row, made->pixels_.data() + size_t(y) * row);
  stbi_image_free(data);
  return Ref<RuntimeTexture>(Engine::Current().Service<RuntimeTextureStore>().Add(std::move(made)));
}

void RuntimeTexture::Destroy(Ref<RuntimeTexture> texture) {
  // An empty Ref is ignored.
  if (RuntimeTexture* t = texture.Get())
    Engine::Current().Service<RuntimeTextureStore>().Remove(*t);
}

RuntimeTexture& RuntimeTextureStore::Add(std::unique_ptr<RuntimeTexture> texture) {
  // Growing the vector moves only the pointers, so references to stored textures stay valid.
  textures_.push_back(std::move(texture));
  return *textures_.back();
}

void RuntimeTextureStore::Remove(RuntimeTexture& texture) {
  std::erase_if(textures_, [&](const auto& t) { return t.get() == &texture; });
}

}  // namespace engine
