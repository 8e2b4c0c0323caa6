/*
 * Hands each style value to a field visitor under a fixed name, after the base asset's own.
 * Label::ApplyStyle copies these values, so a changed style shows only once applied again.
 */
#include "engine/ui/LabelStyle.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"

namespace engine {

ENGINE_REGISTER(LabelStyle);

void LabelStyle::Fields(FieldVisitor& v) {
  Asset::Fields(v);
  v.Field("m_Font", font);
  v.Field("m_FontSize", fontSize);
  v.Field("m_FontStyle", fontStyle);
  v.Field("m_Color", color);
  v.Field("m_Gradient", gradient);
  v.Field("m_GradientTop", gradientTop);
  v.Field("m_GradientBottom", gradientBottom);
  v.Field("m_Effect", effect);
  v.Field("m_EffectColor", effectColor);
  v.Field("m_EffectDistance", effectDistance);
}

}  // namespace engine
