/*
 * Fills a label with the text for its key and gives it the manager's font, a scaled size and an
 * indexed style. Awake finds the label, records its own look and scales the size; each enable then
 * runs Refresh, which sets the text, then the style, then the font style and spacing. The label
 * and both singletons may be absent, and the steps that need them are then skipped.
 */
#include "game/foundation/localisation/UILocalisation.h"

#include <algorithm>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/SceneObject.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/foundation/localisation/UIStyleManager.h"

namespace {

const engine::Color kDebugMagenta{1, 0, 1, 1};

}  // namespace

void UILocalisation::Awake() {
  // GetLabel records the look only of a label it finds itself, so one assigned beforehand is
  // recorded here.
  if (m_Label) RememberLabelStyle();
  GetLabel();
  auto manager = LocalisationManager::Instance();
  // Without a manager or a label the label keeps its font, size and text.
  if (!m_Label || !manager) return;
  const auto& keep = manager->doNotOverride;
  const engine::Ref<engine::Font> font = m_Label->GetFont();
  if (std::find(keep.begin(), keep.end(), font) == keep.end())
    m_Label->SetFont(manager->referenceFont);
  // Must be read before ResizeCheck changes it: scaling starts from this stored size, so a second
  // call does not scale twice.
  m_OriginalSize = m_Label->FontSize();
  ResizeCheck();
}

void UILocalisation::Refresh() {
  if (!m_notLocalised) SetID(m_Id);
  ApplyStyle();
  if (!m_Label) return;
  auto manager = LocalisationManager::Instance();
  if (manager && manager->thaiStyling) {
    m_Label->SetFontStyle(engine::FontStyle::Normal);
    m_Label->SetSpacing(0, 0);
  } else {
    // Puts the recorded look back, which undoes the Thai branch after a change of language.
    m_Label->SetFontStyle(lStyle);
    m_Label->SetSpacing(lSpacingX, lSpacingY);
  }
}

void UILocalisation::SetID(std::string id) {
  // Kept even without a label or manager, so a later Refresh can still show it.
  m_Id = std::move(id);
  if (!m_Label) GetLabel();
  auto manager = LocalisationManager::Instance();
  if (m_Label && manager) m_Label->SetText(manager->GetLocalisationComponent(m_Id, m_Label));
}

void UILocalisation::GetLabel() {
  if (m_Label) return;
  m_Label = Owner().GetComponent<engine::Label>();
  if (m_Label) RememberLabelStyle();
}

void UILocalisation::ResizeCheck() {
  auto manager = LocalisationManager::Instance();
  if (!m_Label || !manager) return;
  const int size = manager->GetScaledFontSize(m_OriginalSize);
  if (size != 0 && size != m_Label->FontSize()) m_Label->SetFontSize(size);
}

void UILocalisation::ApplyStyle() {
  auto styles = UIStyleManager::Instance();
  // The sign is tested before the cast below, where a negative index would become a huge one.
  if (m_StyleIndex < 0 || !styles) return;
  GetLabel();
  // An index past the list is no style, as -1 is.
  if (!m_Label || size_t(m_StyleIndex) >= styles->m_LabelStyles.size()) return;
  const LabelStyleSettings& style = styles->m_LabelStyles[size_t(m_StyleIndex)];
  m_Label->SetGradient(style.m_Gradient);
  engine::Color tint = styles->m_Debug ? kDebugMagenta : style.m_Tint;
  // The label's current alpha replaces the tint's, so restyling leaves its transparency alone.
  tint.a = m_Label->Alpha();
  if (styles->m_Debug)
    m_Label->SetGradientColors(kDebugMagenta, kDebugMagenta);
  else
    m_Label->SetGradientColors(style.m_GradientTop, style.m_GradientBottom);
  m_Label->SetColor(tint);
  m_Label->SetEffectColor(style.m_EffectColor);
  m_Label->SetEffect(style.m_Effect);
  m_Label->SetEffectDistance(style.m_EffectSpacing);
}

void UILocalisation::RememberLabelStyle() {
  lStyle = m_Label->GetFontStyle();
  lSpacingX = m_Label->SpacingX();
  lSpacingY = m_Label->SpacingY();
}

void UILocalisation::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_Id", m_Id);
  v.Field("m_notLocalised", m_notLocalised);
  v.Field("m_StyleIndex", m_StyleIndex);
  v.Field("m_Label", m_Label);
  v.Field("m_OriginalSize", m_OriginalSize);
  v.Field("lStyle", lStyle);
  v.Field("lSpacingX", lSpacingX);
  v.Field("lSpacingY", lSpacingY);
}

ENGINE_REGISTER(UILocalisation);
