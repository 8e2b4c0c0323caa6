#include "engine/render/Texture.h"

#include <stb/stb_image_write.h>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"

namespace engine {

ENGINE_REGISTER(Texture);

void Texture::SetPixel(int32_t x, int32_t y, Color color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (pixels_.empty()) pixels_.resize(size_t(width_) * size_t(height_));
  pixels_[size_t(y) * size_t(width_) + size_t(x)] = Color32(color);
}

Color Texture::GetPixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return Color::Clear();
  return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

std::vector<uint8_t> Texture::EncodeToPng() const {
  std::vector<uint8_t> png;
  if (width_ <= 0 || height_ <= 0) return png;
  // PNG rows run top to bottom.
  std::vector<uint8_t> rgba(size_t(width_) * size_t(height_) * 4, 0);
  if (!pixels_.empty())
    for (int32_t y = 0; y < height_; ++y)
      for (int32_t x = 0; x < width_; ++x) {
        const Color32 c = pixels_[size_t(y) * size_t(width_) + size_t(x)];
        uint8_t* out = &rgba[(size_t(height_ - 1 - y) * size_t(width_) + size_t(x)) * 4];
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
        out[3] = c.a;
      }
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<uint8_t*>(data);
        static_cast<std::vector<uint8_t>*>(context)->insert(
            static_cast<std::vector<uint8_t>*>(context)->end(), bytes, bytes + size);
      },
      &png, width_, height_, 4, rgba.data(), width_ * 4);
  return png;
}

void Texture::Fields(FieldVisitor& v) {
  Asset::Fields(v);
  v.Field("m_Width", width_);
  v.Field("m_Height", height_);
}

}  // namespace engine
