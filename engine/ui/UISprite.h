#pragma once
// A widget showing one sprite of a named atlas: stretched (Simple), with fixed
// borders (Sliced), or partly filled for bars (Filled, by the fill amount).

#include <string>

#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Widget.h"

namespace engine {

enum class SpriteType { Simple, Sliced, Filled };

class UISprite : public Widget {
 public:
  const std::string& AtlasName() const { return atlas_; }
  void SetAtlasName(std::string atlas) {
    atlas_ = std::move(atlas);
    resolved_ = false;
  }
  const std::string& SpriteName() const { return sprite_; }
  void SetSpriteName(std::string sprite) {
    sprite_ = std::move(sprite);
    resolved_ = false;
  }
  // The atlas (see SpriteAtlas::PathOf) and its sprite of the name, looked up
  // once per name; null when either is missing.
  const SpriteAtlas* Atlas() const;
  const AtlasSprite* FindSprite() const;
  float FillAmount() const { return fill_; }
  // Clamped to 0..1.
  void SetFillAmount(float amount) { fill_ = Mathf::Clamp01(amount); }
  SpriteType Type() const { return type_; }
  void SetType(SpriteType type) { type_ = type; }

  std::optional<WidgetKind> Kind() const override { return WidgetKind::Sprite; }

  void Fields(FieldVisitor& v) override;

 private:
  std::string atlas_;
  std::string sprite_;
  float fill_ = 1;
  SpriteType type_ = SpriteType::Simple;
  void Resolve() const;
  mutable bool resolved_ = false;
  mutable Ref<SpriteAtlas> atlasRef_;
  mutable int spriteIndex_ = -1;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::SpriteType, {engine::SpriteType::Simple, "Simple"},
                  {engine::SpriteType::Sliced, "Sliced"}, {engine::SpriteType::Filled, "Filled"});
