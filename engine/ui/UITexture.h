#pragma once
// A widget showing a whole texture, or the part of it the UV rectangle names
// (0..1 across the texture).

#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

namespace engine {

class UITexture : public Widget {
 public:
  Ref<Texture> GetTexture() const { return texture_; }
  void SetTexture(Ref<Texture> texture) { texture_ = texture; }
  const Rect& UVRect() const { return uv_; }
  void SetUVRect(const Rect& uv) { uv_ = uv; }
  // Sizes the widget to the texture's pixels (times the UV rectangle).
  void MakePixelPerfect();

  std::optional<WidgetKind> Kind() const override { return WidgetKind::Texture; }

  void Fields(FieldVisitor& v) override;

 private:
  Ref<Texture> texture_;
  Rect uv_{0, 0, 1, 1};
};

}  // namespace engine
