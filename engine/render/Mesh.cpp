#include "engine/render/Mesh.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"

namespace engine {

ENGINE_REGISTER(Mesh);

void Mesh::Fields(FieldVisitor& v) {
  Asset::Fields(v);
  v.Field("m_BoundsCenter", boundsCenter_);
  v.Field("m_BoundsSize", boundsSize_);
  v.Field("m_IndexCount", indexCount_);
}

}  // namespace engine
