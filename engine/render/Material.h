#pragma once
// Surface settings shared by the renderers that use it: a tint, a main texture
// and the name of the shader that draws it.

#include <memory>
#include <string>

#include "engine/content/Asset.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace engine {

class Material : public Asset {
 public:
  Material() = default;
  explicit Material(std::string name) : Asset(std::move(name)) {}

  // A new material with the same name and settings, owned by the caller (a
  // renderer's own copy).
  std::unique_ptr<Material> Copy() const;

  const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  Ref<Texture> MainTexture() const { return mainTexture_; }
  void SetMainTexture(Ref<Texture> texture) { mainTexture_ = texture; }
  const std::string& ShaderName() const { return shader_; }
  void SetShaderName(std::string name) { shader_ = std::move(name); }
  // Lower queues draw first (opaque 2000, see-through 3000).
  int RenderQueue() const { return renderQueue_; }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }
  // Drawing passes of the material's shader.
  int PassCount() const { return passCount_; }

  void Fields(FieldVisitor& v) override;

 private:
  Color color_ = Color::White();
  Ref<Texture> mainTexture_;
  std::string shader_;
  int passCount_ = 1;
  int renderQueue_ = 2000;
};

}  // namespace engine
