#include "engine/render/Texture.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"

namespace engine {

ENGINE_REGISTER(Texture);

void Texture::Fields(FieldVisitor& v) {
  Asset::Fields(v);
  v.Field("m_Width", width_);
  v.Field("m_Height", height_);
}

}  // namespace engine
