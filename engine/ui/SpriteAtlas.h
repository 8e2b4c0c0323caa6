#pragma once
// A texture and the named rectangles in it that UI sprites draw, each with
// the borders that stay unstretched when the sprite is sliced (nine-slice).
// UISprite finds its atlas at "Atlases/<atlas name>" ("Atlases/UI" for an
// empty name). The content tool that paints the stand-in UI art writes them.
//
// Data asset form:
//   {"$class": "SpriteAtlas", "m_Texture": "Atlases/UI_pixels",
//    "m_Sprites": [{"m_Name": "button", "m_Rect": [0, 0, 64, 32], "m_Border": [8, 8, 8, 8]}]}

#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture.h"

namespace engine {

struct AtlasSprite {
  std::string name;
  Rect rect;       // pixels from the texture's top-left
  Vector4 border;  // left, bottom, right, top, in pixels

  void Fields(FieldVisitor& v);
};

class SpriteAtlas : public Asset {
 public:
  SpriteAtlas() = default;
  explicit SpriteAtlas(std::string name) : Asset(std::move(name)) {}

  Ref<Texture> GetTexture() const { return texture_; }
  void SetTexture(Ref<Texture> texture) { texture_ = texture; }
  const std::vector<AtlasSprite>& Sprites() const { return sprites_; }
  void SetSprites(std::vector<AtlasSprite> sprites) { sprites_ = std::move(sprites); }
  // Null when the atlas has no sprite of the name.
  const AtlasSprite* Find(std::string_view name) const;

  // The resource path of the atlas a UISprite names.
  static std::string PathOf(std::string_view atlasName);

  void Fields(FieldVisitor& v) override;

 private:
  Ref<Texture> texture_;
  std::vector<AtlasSprite> sprites_;
};

}  // namespace engine
