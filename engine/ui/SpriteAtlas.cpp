/*
 * Looks up sprites by name in a texture atlas, builds the atlas's resource path and lists the
 * serialized fields of both types.
 */
#include "engine/ui/SpriteAtlas.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"

namespace engine {

ENGINE_REGISTER(SpriteAtlas);

void AtlasSprite::Fields(FieldVisitor& v) {
  v.Field("m_Name", name);
  v.Field("m_Rect", rect);
  v.Field("m_Border", border);
}

// Of sprites with the same name the first wins. The pointer leads into sprites_, so SetSprites
// invalidates it.
const AtlasSprite* SpriteAtlas::Find(std::string_view name) const {
  for (const AtlasSprite& s : sprites_)
    if (s.name == name) return &s;
  return nullptr;
}

std::string SpriteAtlas::PathOf(std::string_view atlasName) {
  return "Atlases/" + std::string(atlasName.empty() ? std::string_view("UI") : atlasName);
}

void SpriteAtlas::Fields(FieldVisitor& v) {
  Asset::Fields(v);
  v.Field("m_Texture", texture_);
  v.Field("m_Sprites", sprites_);
}

}  // namespace engine
