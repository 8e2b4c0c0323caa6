/*
 * Stages the family scene for the character in the user's profile. Init shows the objects, picks
 * one of two looping clips, clears the old models, loads the character's model under the child
 * named after its key and starts the fade, whose end handler switches the tween's object off.
 * Missing scene references are mostly logged and passed over, so one unset field does not stop the
 * remaining steps.
 */
#include "game/gameplay/camera/FamilyCam.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Tween.h"
#include "game/foundation/base/Generic.h"
#include "game/profile/User.h"

ENGINE_REGISTER(FamilyCam);
ENGINE_HANDLER(FamilyCam, FadeComplete);

namespace {

void Show(const engine::Ref<engine::SceneObject>& lObject, bool lActive, std::string_view lField,
          engine::Object* lContext) {
  if (lObject)
    lObject->SetActive(lActive);
  else
    engine::Log::Warning("[FamilyCam] " + std::string(lField) + " is not set", lContext);
}

}  // namespace

void FamilyCam::Fields(engine::FieldVisitor& v) {
  SingletonBehaviour::Fields(v);
  v.Field("m_PelkChars", m_PelkChars);
  v.Field("m_Container", m_Container);
  v.Field("m_ContainerAll", m_ContainerAll);
  v.Field("m_FamilyAnim", m_FamilyAnim);
  v.Field("m_CharactersRoot", m_CharactersRoot);
  v.Field("m_PelklineAndKids", m_PelklineAndKids);
  v.Field("m_PelkAndKids", m_PelkAndKids);
  v.Field("m_ButtonNormal", m_ButtonNormal);
  v.Field("m_ButtonPressed", m_ButtonPressed);
  v.Field("m_FadeTween", m_FadeTween);
}

void FamilyCam::Awake() {
  // A second family camera stays as it is: unregistered, shown and silent.
  if (Instance()) return;
  SingletonBehaviour<FamilyCam>::Awake();
  Owner().SetActive(false);
}

void FamilyCam::Init() {
  Show(m_ContainerAll, true, "m_ContainerAll", this);
  Owner().SetActive(true);
  Show(m_Container, true, "m_Container", this);
  // FadeComplete switched this object off after the previous fade, so it is switched on again and
  // rewound before each showing.
  if (m_FadeTween) {
    m_FadeTween->Owner().SetActive(true);
    m_FadeTween->ResetToBeginning();
  } else {
    engine::Log::Warning("[FamilyCam] m_FadeTween is not set", this);
  }

  // Stays empty without a profile; the anchor search below then matches nothing and no model is
  // loaded.
  std::string lKey;
  if (engine::Ref<User> lUser = User::Instance())
    lKey = lUser->GetSafeCharString("");
  else
    engine::Log::Warning("[FamilyCam] No profile: the family plays without a character", this);

  // The partner with the children for the title character's side.
  const bool lPartner =
      std::find(m_PelkChars.begin(), m_PelkChars.end(), lKey) != m_PelkChars.end();
  // With the default list, "char_pelk" is found and selects m_PelklineAndKids; a key outside the
  // list selects m_PelkAndKids.
  const engine::Ref<engine::AnimationClip>& lClip = lPartner ? m_PelklineAndKids : m_PelkAndKids;
  if (!m_FamilyAnim)
    engine::Log::Warning("[FamilyCam] m_FamilyAnim is not set", this);
  else if (!lClip)
    engine::Log::Warning(lPartner ? "[FamilyCam] m_PelklineAndKids is not set"
                                  : "[FamilyCam] m_PelkAndKids is not set",
                         this);
  else
    m_FamilyAnim->Play(lClip->Name(), engine::WrapMode::Loop);

  if (!m_CharactersRoot) return;
  engine::Transform* lAnchor = nullptr;
  // The loop does not stop at the match: each child is emptied, so a model left by an earlier
  // showing under another character's anchor goes too. With duplicate names the first child is
  // used.
  for (int i = 0; i < m_CharactersRoot->ChildCount(); ++i) {
    engine::Transform& lChild = m_CharactersRoot->Child(i);
    Generic::DestroyChildren(engine::Ref<engine::Transform>(&lChild));
    if (!lAnchor && !lKey.empty() && lChild.Owner().Name() == lKey) lAnchor = &lChild;
  }
  if (!lAnchor) return;

  // The key doubles as the anchor's name and the file name: "char_pelk" loads
  // "Minigame/char_pelk".
  const std::string lPath = std::string(kModelFolder) + lKey;
  engine::Ref<engine::Template> lTemplate = engine::Resources::Load<engine::Template>(lPath);
  if (!lTemplate) {
    engine::Log::Warning("[FamilyCam] No character model at " + lPath, this);
    return;
  }
  engine::SceneObject* lModel = engine::Instantiate(*lTemplate, lAnchor);
  if (!lModel) return;
  // Position and scale are reset so the anchor alone decides where the model stands and how large
  // it is; the local rotation is left as instantiated.
  lModel->GetTransform().SetLocalPosition(engine::Vector3::Zero());
  lModel->GetTransform().SetLocalScale(engine::Vector3::One());
  if (m_FadeTween) m_FadeTween->PlayForward();
}

void FamilyCam::SetButtonState(bool lActive) {
  Show(m_ButtonNormal, lActive, "m_ButtonNormal", this);
  Show(m_ButtonPressed, !lActive, "m_ButtonPressed", this);
}

void FamilyCam::FadeComplete() {
  if (m_FadeTween) m_FadeTween->Owner().SetActive(false);
}

// m_Container is not touched here, nor are the buttons; Init shows the container again itself,
// while the buttons keep the state last given to SetButtonState.
void FamilyCam::Hide() {
  Owner().SetActive(false);
  Show(m_ContainerAll, false, "m_ContainerAll", this);
}
