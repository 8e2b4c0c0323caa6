#pragma once
// Textures made while the game runs: from raw pixels (downloaded avatars,
// generated images) or by decoding PNG or JPEG bytes. They have no mipmaps.
// The engine keeps them until they are destroyed, which takes effect at once:
// every Ref to one reads absent from then on.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Texture.h"

namespace engine {

enum class PixelFormat { RGBA32, RGB24, RGB565 };

// Bytes per pixel: 4, 3 or 2.
int BytesPerPixel(PixelFormat format);

class RuntimeTexture : public Texture {
 public:
  RuntimeTexture(std::string name, int32_t width, int32_t height, PixelFormat format)
      : Texture(std::move(name), width, height), format_(format) {}

  PixelFormat Format() const { return format_; }
  bool HasMipmaps() const { return false; }

  // A texture of the size and format holding the pixels (row by row from the
  // bottom; RGB565 as little-endian 16-bit words); a byte count that does not
  // match logs an error and answers none. Pixels read back through GetPixel.
  static Ref<RuntimeTexture> Create(std::string name, int32_t width, int32_t height,
                                    PixelFormat format, std::span<const uint8_t> pixels);
  // Decodes PNG or JPEG bytes into an RGBA32 texture of the image's size;
  // undecodable bytes log an error and answer none.
  static Ref<RuntimeTexture> Decode(std::string name, std::span<const uint8_t> bytes);
  // As Decode, but an image wider than maxWidth or higher than maxHeight is
  // refused from its header, before any pixel is decoded (error, none).
  static Ref<RuntimeTexture> Decode(std::string name, std::span<const uint8_t> bytes,
                                    int32_t maxWidth, int32_t maxHeight);
  // The size in the image's header, read without decoding; false when the
  // bytes are no image it can read.
  static bool ReadSize(std::span<const uint8_t> bytes, int32_t& width, int32_t& height);
  // Destroys the texture (as Engine::Destroy does) and frees it now when no
  // frame is running.
  static void Destroy(Ref<RuntimeTexture> texture);

 private:
  PixelFormat format_;
};

// Owns the run-time textures of one engine; a destroyed one leaves it.
class RuntimeTextureStore : public EngineService, public AssetOwner {
 public:
  explicit RuntimeTextureStore(Engine& engine);
  ~RuntimeTextureStore() override;
  RuntimeTexture& Add(std::unique_ptr<RuntimeTexture> texture);
  std::unique_ptr<Object> Release(Object& asset) override;
  size_t Count() const { return textures_.size(); }

 private:
  Engine& engine_;
  std::vector<std::unique_ptr<RuntimeTexture>> textures_;
};

}  // namespace engine
