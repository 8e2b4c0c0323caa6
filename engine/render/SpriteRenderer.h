/*
 * Holds the choices for drawing one sprite: the picture, its tint, its order and its mirroring.
 * The setters only store a value, without checking it or announcing the change, so whatever draws
 * has to read them afresh.
 */
#pragma once
// Draws a sprite, tinted, in a sorting order (higher draws later).

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  Ref<Sprite> GetSprite() const { return sprite_; }
  void SetSprite(Ref<Sprite> sprite) { sprite_ = sprite; }
  const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  int32_t SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int32_t order) { sortingOrder_ = order; }
  bool FlipX() const { return flipX_; }
  void SetFlipX(bool flip) { flipX_ = flip; }
  bool FlipY() const { return flipY_; }
  void SetFlipY(bool flip) { flipY_ = flip; }

  void Fields(FieldVisitor& v) override;

 private:
  // Absent until set, and again once the sprite is destroyed, so test it before use.
  Ref<Sprite> sprite_;
  Color color_ = Color::White();
  int32_t sortingOrder_ = 0;
  bool flipX_ = false;
  bool flipY_ = false;
};

}  // namespace engine
