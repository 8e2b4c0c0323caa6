/*
 * Passes the label styles and the debug flag to the engine's field visitor and builds the list of
 * style names.
 */
#include "game/foundation/localisation/UIStyleManager.h"

#include "engine/content/Fields.h"

void LabelStyleSettings::Fields(engine::FieldVisitor& v) {
  v.Field("m_StyleName", m_StyleName);
  v.Field("m_Gradient", m_Gradient);
  v.Field("m_GradientTop", m_GradientTop);
  v.Field("m_GradientBottom", m_GradientBottom);
  v.Field("m_Tint", m_Tint);
  v.Field("m_Effect", m_Effect);
  v.Field("m_EffectColor", m_EffectColor);
  v.Field("m_EffectSpacing", m_EffectSpacing);
}

std::vector<std::string> UIStyleManager::StyleList() const {
  // The fixed first entry shifts the names by one, so a list position less one is a label's
  // m_StyleIndex: position 0 gives -1, no style.
  std::vector<std::string> list{"No Style"};
  for (const LabelStyleSettings& s : m_LabelStyles) list.push_back(s.m_StyleName);
  return list;
}

void UIStyleManager::Fields(engine::FieldVisitor& v) {
  SingletonBehaviour::Fields(v);
  v.Field("m_LabelStyles", m_LabelStyles);
  v.Field("m_Debug", m_Debug);
}

ENGINE_REGISTER(UIStyleManager);
