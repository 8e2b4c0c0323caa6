/*
 * Looks up a named sprite in a named atlas on demand and keeps its index. Atlas and FindSprite
 * both go through Resolve, and Fields makes the next lookup start afresh.
 */
#include "engine/ui/UISprite.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/content/Resources.h"

namespace engine {

ENGINE_REGISTER(UISprite);

void UISprite::Resolve() const {
  // A lookup that found no sprite stands until the next reset, whereas losing the atlas after a
  // sprite was found brings a new load.
  if (resolved_ && (atlasRef_ || spriteIndex_ < 0)) return;
  resolved_ = true;
  spriteIndex_ = -1;
  atlasRef_ = Resources::Load<SpriteAtlas>(SpriteAtlas::PathOf(atlas_));
  if (const SpriteAtlas* atlas = atlasRef_.Get())
    if (const AtlasSprite* found = atlas->Find(sprite_))
      spriteIndex_ = int(found - atlas->Sprites().data());
}

const SpriteAtlas* UISprite::Atlas() const {
  Resolve();
  return atlasRef_.Get();
}

const AtlasSprite* UISprite::FindSprite() const {
  const SpriteAtlas* atlas = Atlas();
  if (!atlas || spriteIndex_ < 0 || size_t(spriteIndex_) >= atlas->Sprites().size()) return nullptr;
  return &atlas->Sprites()[size_t(spriteIndex_)];
}

void UISprite::Fields(FieldVisitor& v) {
  Widget::Fields(v);
  v.Field("m_AtlasName", atlas_);
  v.Field("m_SpriteName", sprite_);
  resolved_ = false;
  v.Field("m_FillAmount", fill_);
  v.Field("m_Type", type_);
  fill_ = Mathf::Clamp01(fill_);
}

}  // namespace engine
