#include "engine/ui/UISprite.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"

namespace engine {

ENGINE_REGISTER(UISprite);

void UISprite::Fields(FieldVisitor& v) {
  Widget::Fields(v);
  v.Field("m_AtlasName", atlas_);
  v.Field("m_SpriteName", sprite_);
  v.Field("m_FillAmount", fill_);
  v.Field("m_Type", type_);
  fill_ = Mathf::Clamp01(fill_);
}

}  // namespace engine
