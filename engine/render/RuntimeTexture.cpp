/*
 * Makes textures from raw pixel rows or encoded images and keeps them as RGBA with the top row
 * first. Create and both forms of Decode check their input, fill a new texture and hand it to the
 * engine's RuntimeTextureStore, which owns it while callers hold a Ref. Input that fails is logged
 * and gives an empty Ref. The store is registered with the engine as an asset owner for its whole
 * life, and Release passes a texture's ownership back out.
 */
#include "engine/render/RuntimeTexture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

int BytesPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::RGBA32:
      return 4;
    case PixelFormat::RGB24:
      return 3;
    case PixelFormat::RGB565:
      return 2;
  }
  // Reached only by a value outside the enum.
  return 4;
}

namespace {

Color32 PixelAt(PixelFormat format, const uint8_t* p) {
  switch (format) {
    case PixelFormat::RGBA32:
      return {p[0], p[1], p[2], p[3]};
    case PixelFormat::RGB24:
      return {p[0], p[1], p[2], 255};
    case PixelFormat::RGB565: {
      // The low byte comes first, and red takes the top five bits: bytes 0x00, 0xF8 make 0xF800,
      // so red is 31 and scales to 255. Multiplying before dividing keeps the precision, so a 16
      // becomes 131.
      const unsigned v = unsigned(p[0]) | unsigned(p[1]) << 8;
      return {uint8_t((v >> 11 & 31) * 255 / 31), uint8_t((v >> 5 & 63) * 255 / 63),
              uint8_t((v & 31) * 255 / 31), 255};
    }
  }
  return {};
}

// Rows given from the bottom become RGBA rows from the top.
std::vector<uint8_t> ToRgbaTopRowFirst(int32_t width, int32_t height, PixelFormat format,
                                       const uint8_t* bytes) {
  // Sizes are widened to size_t before they are multiplied, so large images do not overflow 32-bit
  // arithmetic.
  const size_t bpp = size_t(BytesPerPixel(format));
  const size_t w = size_t(width);
  std::vector<uint8_t> rgba(w * size_t(height) * 4);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* in = bytes + size_t(y) * w * bpp;
    // Row y lands at height - 1 - y: in an image 4 rows high, input row 0 becomes output row 3.
    uint8_t* out = rgba.data() + size_t(height - 1 - y) * w * 4;
    // These pixels already have the output's byte order, so a whole row is copied at once.
    if (format == PixelFormat::RGBA32) {
      std::memcpy(out, in, w * 4);
      continue;
    }
    for (size_t x = 0; x < w; ++x, in += bpp, out += 4) {
      const Color32 c = PixelAt(format, in);
      out[0] = c.r;
      out[1] = c.g;
      out[2] = c.b;
      out[3] = c.a;
    }
  }
  return rgba;
}

}  // namespace

Ref<RuntimeTexture> RuntimeTexture::Create(std::string name, int32_t width, int32_t height,
                                           PixelFormat format, std::span<const uint8_t> pixels) {
  // The sizes are tested first, as a negative one would turn into a huge unsigned number. The byte
  // count must match exactly, without row padding: 2x2 in RGB24 takes 12 bytes. The conversion
  // below relies on this and does no checks of its own.
  if (width <= 0 || height <= 0 ||
      pixels.size() != size_t(width) * size_t(height) * size_t(BytesPerPixel(format))) {
    Log::Error("RuntimeTexture \"" + name + "\": " + std::to_string(pixels.size()) +
               " bytes do not make a " + std::to_string(width) + "x" + std::to_string(height) +
               " image");
    return {};
  }
  auto made = std::make_unique<RuntimeTexture>(std::move(name), width, height, format);
  made->SetPixels(ToRgbaTopRowFirst(width, height, format, pixels.data()));
  return Ref<RuntimeTexture>(Engine::Current().Service<RuntimeTextureStore>().Add(std::move(made)));
}

Ref<RuntimeTexture> RuntimeTexture::Decode(std::string name, std::span<const uint8_t> bytes) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = nullptr;
  // stb takes the length as an int, so a longer span is refused instead of being cut short by the
  // cast. The final 4 asks for RGBA whatever channels the file has.
  if (!bytes.empty() && bytes.size() <= size_t(INT_MAX))
    data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    Log::Error("RuntimeTexture \"" + name + "\": the bytes are not a PNG or JPEG image (" +
               (bytes.empty() ? std::string("empty") : std::string(stbi_failure_reason())) + ")");
    return {};
  }
  auto made = std::make_unique<RuntimeTexture>(std::move(name), w, h, PixelFormat::RGBA32);
  // stb gives the top row first by default, so these rows need no flipping as they do in Create.
  // The vector takes a copy, after which stb's buffer can be freed.
  made->SetPixels(std::vector<uint8_t>(data, data + size_t(w) * size_t(h) * 4));
  stbi_image_free(data);
  return Ref<RuntimeTexture>(Engine::Current().Service<RuntimeTextureStore>().Add(std::move(made)));
}

bool RuntimeTexture::ReadSize(std::span<const uint8_t> bytes, int32_t& width, int32_t& height) {
  int w = 0, h = 0, channels = 0;
  // Only the image's header is read, not its pixels. On failure width and height keep the values
  // the caller gave them.
  if (bytes.empty() || bytes.size() > size_t(INT_MAX) ||
      !stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels) || w <= 0 ||
      h <= 0)
    return false;
  width = w;
  height = h;
  return true;
}

Ref<RuntimeTexture> RuntimeTexture::Decode(std::string name, std::span<const uint8_t> bytes,
                                           int32_t maxWidth, int32_t maxHeight) {
  int32_t w = 0, h = 0;
  // The limit is tested before decoding, so an oversized image never has its pixels unpacked; a
  // side equal to its limit passes. If the size cannot be read, the plain Decode below runs and
  // reports the failure.
  if (ReadSize(bytes, w, h) && (w > maxWidth || h > maxHeight)) {
    Log::Error("RuntimeTexture \"" + name + "\": the image is " + std::to_string(w) + "x" +
               std::to_string(h) + ", more than " + std::to_string(maxWidth) + "x" +
               std::to_string(maxHeight));
    return {};
  }
  return Decode(std::move(name), bytes);
}

void RuntimeTexture::Destroy(Ref<RuntimeTexture> texture) {
  // An empty or dead reference is ignored.
  if (RuntimeTexture* t = texture.Get()) t->GetEngine().DestroyNow(*t);
}

RuntimeTextureStore::RuntimeTextureStore(Engine& engine) : engine_(engine) {
  engine_.AddAssetOwner(*this);
}

RuntimeTextureStore::~RuntimeTextureStore() {
  engine_.RemoveAssetOwner(*this);
}

RuntimeTexture& RuntimeTextureStore::Add(std::unique_ptr<RuntimeTexture> texture) {
  textures_.push_back(std::move(texture));
  // The texture lives on the heap, so the reference stays good when the vector grows.
  return *textures_.back();
}

std::unique_ptr<Object> RuntimeTextureStore::Release(Object& asset) {
  auto it = std::find_if(textures_.begin(), textures_.end(),
                         [&](const auto& t) { return t.get() == &asset; });
  if (it == textures_.end()) return nullptr;
  // Ownership is moved out before the erase, which then removes an empty pointer and leaves the
  // texture alive. An object this store does not hold gives null.
  std::unique_ptr<Object> owned = std::move(*it);
  textures_.erase(it);
  return owned;
}

}  // namespace engine
