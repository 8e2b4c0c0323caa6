#pragma once
// A rectangle of a texture, in pixels, with the pivot it is placed by
// (0..1 across the rectangle). The sprite's name is the object's name.

#include "engine/content/Asset.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite : public Asset {
 public:
  Sprite() = default;
  explicit Sprite(std::string name) : Asset(std::move(name)) {}

  Ref<Texture> GetTexture() const { return texture_; }
  void SetTexture(Ref<Texture> texture) { texture_ = texture; }
  const Rect& GetRect() const { return rect_; }
  void SetRect(const Rect& rect) { rect_ = rect; }
  Vector2 Pivot() const { return pivot_; }
  void SetPivot(Vector2 pivot) { pivot_ = pivot; }

  void Fields(FieldVisitor& v) override;

 private:
  Ref<Texture> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
};

}  // namespace engine
