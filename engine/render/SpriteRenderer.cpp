/*
 * Hands the sprite, tint, sorting order and flips to the field visitor under fixed names, which
 * stored data must match.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"

namespace engine {

ENGINE_REGISTER(SpriteRenderer);

void SpriteRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v.Field("m_Sprite", sprite_);
  v.Field("m_Color", color_);
  v.Field("m_SortingOrder", sortingOrder_);
  v.Field("m_FlipX", flipX_);
  v.Field("m_FlipY", flipY_);
}

}  // namespace engine
