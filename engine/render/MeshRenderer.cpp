/*
 * Measures a mesh renderer by the mesh of its object's filter, looked up on every call, and falls
 * back to the base class's box when the filter or its mesh is missing.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/content/ClassRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshFilter.h"

namespace engine {

ENGINE_REGISTER(MeshRenderer);

Bounds MeshRenderer::WorldBounds() const {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  const Ref<Mesh> mesh = filter ? filter->GetMesh() : nullptr;
  return mesh ? ToWorld(GetTransform(), mesh->LocalBounds()) : Renderer::WorldBounds();
}

}  // namespace engine
