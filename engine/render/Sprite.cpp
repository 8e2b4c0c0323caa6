/*
 * Hands a sprite's texture, pixel rectangle and pivot to the field visitor after the asset's
 * fields.
 */
#include "engine/render/Sprite.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"

namespace engine {

ENGINE_REGISTER(Sprite);

void Sprite::Fields(FieldVisitor& v) {
  Asset::Fields(v);
  v.Field("m_Texture", texture_);
  v.Field("m_Rect", rect_);
  v.Field("m_Pivot", pivot_);
}

}  // namespace engine
