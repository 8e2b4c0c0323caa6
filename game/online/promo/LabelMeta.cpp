/*
 * Sets a label's font when the component wakes and its text when a caller passes one. Awake leaves
 * the font alone when no name is set or no popup instance exists, and both steps do nothing
 * without a Label on the same object.
 */
#include "game/online/promo/LabelMeta.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "game/online/promo/CrossPromoPopup.h"

ENGINE_REGISTER(LabelMeta);

void LabelMeta::Fields(engine::FieldVisitor& v) {
  v.Field("m_FontName", m_FontName);
  v.Field("m_LocalisationID", m_LocalisationID);
}

void LabelMeta::Awake() {
  if (m_FontName.empty()) return;
  engine::Ref<CrossPromoPopup> popup = CrossPromoPopup::Instance();
  if (!popup) return;
  if (engine::Label* label = Owner().GetComponent<engine::Label>())
    label->SetFont(popup->GetFont(m_FontName));
}

void LabelMeta::SetLabel(const std::string& lText) {
  if (engine::Label* label = Owner().GetComponent<engine::Label>()) label->SetText(lText);
}
