#pragma once
// An image's size, and pixels for textures made in code. Loaded images keep
// their size only; their pixels read as transparent black.

#include <cstdint>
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
    pixels_.clear();
  }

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
  std::vector<Color32> pixels_;  // bottom row first; empty until a pixel is set
};

}  // namespace engine
