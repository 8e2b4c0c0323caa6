/*
 * Brings up the crack overlay and restarts its alpha tween; Trigger finds the overlay through Find
 * and does nothing if there is none.
 */
#include "game/gameplay/death/CrackEffect.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/ui/Panel.h"
#include "game/ui/UIController.h"

ENGINE_REGISTER(CrackEffect);

void CrackEffect::Fields(engine::FieldVisitor& v) {
  v.Field("m_AlphaTween", m_AlphaTween);
}

engine::Ref<CrackEffect> CrackEffect::Find() {
  if (engine::Ref<CrackEffect> crack = Instance()) return crack;
  engine::Ref<UIController> ui = UIController::Instance();
  engine::Ref<engine::Panel> panel = ui ? ui->GetPanel("CrackEffect") : nullptr;
  return panel ? panel->GetComponent<CrackEffect>() : nullptr;
}

void CrackEffect::Trigger() {
  if (engine::Ref<CrackEffect> crack = Find()) crack->Show();
}

void CrackEffect::Show() {
  Owner().SetActive(true);
  // Looked up on first use when no tween was assigned. Without one the overlay still shows, just
  // without the fade.
  if (!m_AlphaTween) m_AlphaTween = GetComponent<engine::TweenAlpha>();
  if (!m_AlphaTween) return;
  m_AlphaTween->ResetToBeginning();
  m_AlphaTween->PlayForward();
}

void CrackEffect::Hide() {
  Owner().SetActive(false);
}
