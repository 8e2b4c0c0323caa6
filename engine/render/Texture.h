#pragma once
// An image: its size and its pixels as 8-bit RGBA, top row first, ready to
// upload. Loaded PNG and JPEG files keep their decoded pixels; an image whose
// pixels were never set reads as transparent black.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/math/Color.h"

namespace engine {

class Texture : public Asset {
 public:
  Texture() = default;
  Texture(std::string name, int32_t width, int32_t height)
      : Asset(std::move(name)), width_(width), height_(height) {}

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Drops the pixels.
  void SetSize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
    rgba_.clear();
    ++revision_;
  }
  // Moves on whenever the size or the pixels may have changed (EditPixels
  // counts as a change), so a window knows when to upload again.
  uint32_t Revision() const { return revision_; }

  // RGBA bytes, top row first; empty until pixels are set.
  std::span<const uint8_t> Pixels() const { return rgba_; }
  // Takes width * height * 4 RGBA bytes, top row first; a wrong count logs an
  // error and keeps the old pixels.
  bool SetPixels(std::vector<uint8_t> rgbaTopRowFirst);
  // The RGBA bytes to write in place (transparent black when none were set).
  std::span<uint8_t> EditPixels();

  // (0, 0) is the bottom-left pixel; coordinates outside the image are ignored
  // (and read as transparent black).
  void SetPixel(int32_t x, int32_t y, Color color);
  Color GetPixel(int32_t x, int32_t y) const;
  // The image as PNG bytes (8-bit RGBA, top row first); empty for an empty image.
  std::vector<uint8_t> EncodeToPng() const;

  void Fields(FieldVisitor& v) override;

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  size_t Offset(int32_t x, int32_t y) const {
    return (size_t(height_ - 1 - y) * size_t(width_) + size_t(x)) * 4;
  }

  std::vector<uint8_t> rgba_;  // top row first; empty until a pixel is set
  uint32_t revision_ = 0;
};

}  // namespace engine
