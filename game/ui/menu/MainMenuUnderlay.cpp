/*
 * Puts the active character's figure on its anchor each time the underlay is enabled. OnEnable
 * starts _Init, which waits for the user, empties the anchors and finds the one named by the
 * character key; LoadCharacter then loads the template and passes it to a callback that builds the
 * copy. With no matching anchor or no template, nothing is placed.
 */
#include "game/ui/menu/MainMenuUnderlay.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/foundation/base/Generic.h"
#include "game/gameplay/environment/Billboard.h"
#include "game/profile/User.h"

ENGINE_REGISTER(MainMenuUnderlay);

void MainMenuUnderlay::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_CharacterAnchors", m_CharacterAnchors);
}

void MainMenuUnderlay::OnEnable() {
  StartRoutine(_Init());
}

engine::Routine MainMenuUnderlay::_Init() {
  while (!User::Instance()) co_await engine::NextFrame();
  const std::string lKey = User::Instance()->GetSafeCharString("");
  if (!m_CharacterAnchors) co_return;
  engine::Transform* lAnchor = nullptr;
  for (int i = 0; i < m_CharacterAnchors->ChildCount(); ++i) {
    engine::Transform& lChild = m_CharacterAnchors->Child(i);
    // Every anchor is emptied, not just the match, so the loop has no early exit: a figure from an
    // earlier showing may stand under another character's anchor.
    Generic::DestroyChildren(engine::Ref<engine::Transform>(&lChild));
    if (!lAnchor && lChild.Owner().Name() == lKey) lAnchor = &lChild;
  }
  if (!lAnchor) co_return;
  engine::Ref<engine::Transform> lParent(lAnchor);
  LoadCharacter(lKey, [lParent](engine::Ref<engine::Template> lFigure) {
    if (!lFigure || !lParent) return;
    engine::SceneObject* lCopy = engine::Instantiate(*lFigure);
    if (!lCopy) return;
    engine::Transform& t = lCopy->GetTransform();
    t.SetParent(lParent.Get(), false);
    // The copy's own placement is overwritten, leaving the anchor to decide position, size and
    // direction.
    t.SetLocalPosition(engine::Vector3::Zero());
    t.SetLocalScale(engine::Vector3::One());
    t.SetLocalRotation(engine::Quaternion::Identity());
    if (Billboard* lBillboard = lCopy->GetComponent<Billboard>())
      engine::Engine::Current().Destroy(*lBillboard);
  });
}

void MainMenuUnderlay::LoadCharacter(
    const std::string& lCharacter,
    const std::function<void(engine::Ref<engine::Template>)>& lPlace) {
  const std::string lPath = "MenuAnims/" + lCharacter;
  engine::Log::Error(lPath, this);
  engine::Ref<engine::Template> lFigure = engine::Resources::Load<engine::Template>(lPath);
  if (lPlace) lPlace(lFigure);
}
