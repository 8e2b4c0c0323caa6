/*
 * Registers the mesh-holding component and passes its mesh to field visitors after the base
 * fields.
 */
#include "engine/render/MeshFilter.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"

namespace engine {

ENGINE_REGISTER(MeshFilter);

void MeshFilter::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("m_Mesh", mesh_);
}

}  // namespace engine
