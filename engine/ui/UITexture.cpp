/*
 * A widget whose size can follow its texture's pixels.
 */
#include "engine/ui/UITexture.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"

namespace engine {

ENGINE_REGISTER(UITexture);

void UITexture::MakePixelPerfect() {
  const Texture* t = texture_.Get();
  if (!t) return;
  // Abs keeps a mirrored (negative) UV extent from giving a negative size: 256 pixels times -0.5
  // makes 128.
  SetSize(Mathf::RoundToInt(float(t->Width()) * Mathf::Abs(uv_.width)),
          Mathf::RoundToInt(float(t->Height()) * Mathf::Abs(uv_.height)));
}

void UITexture::Fields(FieldVisitor& v) {
  Widget::Fields(v);
  v.Field("m_Texture", texture_);
  v.Field("m_UVRect", uv_);
}

}  // namespace engine
