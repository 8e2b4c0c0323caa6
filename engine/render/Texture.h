#pragma once
// An image's size; headless, there are no pixels.

#include <cstdint>

#include "engine/content/Asset.h"

namespace engine {

class Texture : public Asset {
 public:
  Texture() = default;
  Texture(std::string name, int32_t width, int32_t height)
      : Asset(std::move(name)), width_(width), height_(height) {}

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  void SetSize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
  }

  void Fields(FieldVisitor& v) override;

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace engine
