/*
 * Duplicates a material's settings and passes the same five settings to a field visitor.
 */
#include "engine/render/Material.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"

namespace engine {

ENGINE_REGISTER(Material);

// Copies member by member, so a new setting must be added here too. The copy refers to the same
// texture, not a duplicate of it.
std::unique_ptr<Material> Material::Copy() const {
  auto copy = std::make_unique<Material>(Name());
  copy->color_ = color_;
  copy->mainTexture_ = mainTexture_;
  copy->shader_ = shader_;
  copy->passCount_ = passCount_;
  copy->renderQueue_ = renderQueue_;
  return copy;
}

void Material::Fields(FieldVisitor& v) {
  Asset::Fields(v);
  v.Field("m_Color", color_);
  v.Field("m_MainTexture", mainTexture_);
  v.Field("m_Shader", shader_);
  v.Field("m_PassCount", passCount_);
  v.Field("m_RenderQueue", renderQueue_);
}

}  // namespace engine
