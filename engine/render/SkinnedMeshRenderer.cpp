/*
 * Bounds a renderer by its mesh's local bounds taken to world space, ignoring bones; without a
 * mesh the base class's bounds serve.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"

namespace engine {

ENGINE_REGISTER(SkinnedMeshRenderer);

void SkinnedMeshRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v.Field("m_Mesh", mesh_);
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
  return mesh_ ? ToWorld(GetTransform(), mesh_->LocalBounds()) : Renderer::WorldBounds();
}

}  // namespace engine
