/*
 * Keeps an image in one RGBA buffer that stays empty until the first write. Each writing method
 * raises the revision, which tells holders of a copy to refresh it. Single pixels are addressed
 * from the bottom-left while the buffer begins with the top row; Offset converts between the two.
 */
#include "engine/render/Texture.h"

#include <stb/stb_image_write.h>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER(Texture);

bool Texture::SetPixels(std::vector<uint8_t> rgbaTopRowFirst) {
  // Negative sizes count as 0, since casting them to size_t would give huge numbers. A 2x3 image
  // needs exactly 24 bytes.
  if (rgbaTopRowFirst.size() != size_t(std::max(width_, 0)) * size_t(std::max(height_, 0)) * 4) {
    Log::Error("Texture " + Name() + ": " + std::to_string(rgbaTopRowFirst.size()) +
                   " bytes are not the pixels of a " + std::to_string(width_) + "x" +
                   std::to_string(height_) + " image",
               Ref<Object>(this));
    return false;
  }
  rgba_ = std::move(rgbaTopRowFirst);
  ++revision_;
  return true;
}

std::span<uint8_t> Texture::EditPixels() {
  if (rgba_.empty() && width_ > 0 && height_ > 0)
    rgba_.resize(size_t(width_) * size_t(height_) * 4);
  // Counted when the span is handed out, not when it is written, so ask for a new span for later
  // edits. SetSize and SetPixels invalidate the old one.
  ++revision_;
  return rgba_;
}

void Texture::SetPixel(int32_t x, int32_t y, Color color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (rgba_.empty()) rgba_.resize(size_t(width_) * size_t(height_) * 4);
  ++revision_;
  const Color32 c(color);
  // In a 4x3 image, pixel (1, 0) lies in the last stored row: ((3 - 1 - 0) * 4 + 1) * 4 = byte 36.
  uint8_t* out = &rgba_[Offset(x, y)];
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

Color Texture::GetPixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || rgba_.empty()) return Color::Clear();
  const uint8_t* p = &rgba_[Offset(x, y)];
  return Color32(p[0], p[1], p[2], p[3]);
}

std::vector<uint8_t> Texture::EncodeToPng() const {
  std::vector<uint8_t> png;
  if (width_ <= 0 || height_ <= 0) return png;
  std::vector<uint8_t> blank;
  // An image never written still encodes, as transparent black, without allocating its own buffer.
  if (rgba_.empty()) blank.resize(size_t(width_) * size_t(height_) * 4, 0);
  const uint8_t* rows = rgba_.empty() ? blank.data() : rgba_.data();
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<uint8_t*>(data);
        static_cast<std::vector<uint8_t>*>(context)->insert(
            static_cast<std::vector<uint8_t>*>(context)->end(), bytes, bytes + size);
      },
      &png, width_, height_, 4, rows, width_ * 4);
  return png;
}

void Texture::Fields(FieldVisitor& v) {
  Asset::Fields(v);
  v.Field("m_Width", width_);
  v.Field("m_Height", height_);
}

}  // namespace engine
