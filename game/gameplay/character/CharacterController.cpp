/*
 * Shows one animated body of the character at a time and carries the shared head along on it.
 * Awake resolves each body's animation and transform, which the later calls rely on. Play and
 * PlayLooped both go through p_Play, which hides the recorded body, shows the requested one, lets
 * it take the head and start its clip, and then applies the helmet count. pCurrentAnimation ties
 * the rest together: health, PositionCharacter and LateUpdate all act on the body it names.
 */
#include "game/gameplay/character/CharacterController.h"

#include <string>

#include "engine/anim/Animation.h"
#include "engine/content/ClassRegistry.h"
#include "engine/content/Enum.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/foundation/audio/AudioCue.h"

// The head sorts with the billboards (400), after the run camera (300).
ENGINE_REGISTER_ORDER(CharacterController, 400);

namespace {

void ShowAll(const SceneObjects& objects, bool shown) {
  for (const engine::Ref<engine::SceneObject>& lObject : objects)
    if (lObject) lObject->SetActive(shown);
}

}  // namespace

// ---- One body ----

CharacterAnimation CharacterAnimation::Create(engine::SceneObject* root,
                                              const SceneObjects& headObjects,
                                              const SceneObjects& helmetObjects,
                                              const SceneObjects& healthObject1,
                                              const SceneObjects& healthObject2,
                                              const SceneObjects& healthObject3) {
  CharacterAnimation lRecord;
  lRecord.pRoot = root;
  // Only the first head object serves as the anchor. An empty list leaves it null, and SetHead
  // then hides the head for this body.
  lRecord.pHeadObject = headObjects.empty() ? nullptr : headObjects.front();
  lRecord.pHelmetObjects = helmetObjects;
  lRecord.pHealthObject1 = healthObject1;
  lRecord.pHealthObject2 = healthObject2;
  lRecord.pHealthObject3 = healthObject3;
  return lRecord;
}

// The animation and transform references are not listed here, because Init derives them from
// pRoot.
void CharacterAnimation::Fields(engine::FieldVisitor& v) {
  v.Field("pRoot", pRoot);
  v.Field("pHeadObject", pHeadObject);
  v.Field("pHelmetObjects", pHelmetObjects);
  v.Field("pHealthObject1", pHealthObject1);
  v.Field("pHealthObject2", pHealthObject2);
  v.Field("pHealthObject3", pHealthObject3);
}

// Has to run before the body is used: without it p_Play moves the head but starts no clip, and
// position() gives zero. A missing root clears both references.
void CharacterAnimation::Init() {
  engine::SceneObject* lRoot = pRoot.Get();
  pRootAnimaton = lRoot ? lRoot->GetComponent<engine::Animation>() : nullptr;
  pRootTransform = lRoot ? &lRoot->GetTransform() : nullptr;
  if (engine::Animation* lAnimation = pRootAnimaton.Get()) lAnimation->SetPlayAutomatically(false);
}

void CharacterAnimation::SetHead(CharacterAnimation& head) {
  engine::SceneObject* lHead = head.pRoot.Get();
  if (!lHead) return;
  engine::SceneObject* lAnchor = pHeadObject.Get();
  if (!lAnchor) {
    head.SetActive(false);
    return;
  }
  // The local pose is written after the change of parent, so the head sits exactly on the new
  // anchor whatever pose it had on the previous body.
  engine::Transform& lTransform = lHead->GetTransform();
  lTransform.SetParent(&lAnchor->GetTransform(), false);
  lTransform.SetLocalPosition(engine::Vector3::Zero());
  lTransform.SetLocalRotation(engine::Quaternion::Identity());
  lTransform.SetLocalScale(engine::Vector3::One());
  head.SetActive(true);
}

void CharacterAnimation::p_Play(CharacterAnimation& head, bool loop) {
  SetHead(head);
  engine::Animation* lAnimation = pRootAnimaton.Get();
  if (!lAnimation) return;
  const engine::WrapMode lWrap = loop ? engine::WrapMode::Loop : engine::WrapMode::Once;
  lAnimation->Stop();
  // Both the clip and the component get the mode, since an earlier call may have left the opposite
  // one on them.
  if (engine::AnimationClip* lClip = lAnimation->DefaultClip().Get()) lClip->SetWrapMode(lWrap);
  lAnimation->SetWrapMode(lWrap);
  lAnimation->Play();
}

void CharacterAnimation::Stop() {
  if (engine::Animation* lAnimation = pRootAnimaton.Get()) lAnimation->Stop();
}

// The groups add up: a value of 3 shows the helmet objects and groups 1 and 2 and hides group 3.
// Zero or less hides them all, and values above 4 look like 4.
void CharacterAnimation::health(int value) {
  ShowAll(pHelmetObjects, value > 0);
  ShowAll(pHealthObject1, value > 1);
  ShowAll(pHealthObject2, value > 2);
  ShowAll(pHealthObject3, value > 3);
}

bool CharacterAnimation::isPlaying() const {
  const engine::Animation* lAnimation = pRootAnimaton.Get();
  return lAnimation && lAnimation->IsPlaying();
}

// Zero also stands for a missing transform, so PositionCharacter and LateUpdate check
// pRootTransform before they use the result.
engine::Vector3 CharacterAnimation::position() const {
  const engine::Transform* lTransform = pRootTransform.Get();
  return lTransform ? lTransform->Position() : engine::Vector3::Zero();
}

void CharacterAnimation::position(const engine::Vector3& worldPosition) {
  if (engine::Transform* lTransform = pRootTransform.Get()) lTransform->SetPosition(worldPosition);
}

void CharacterAnimation::SetActive(bool active) {
  if (engine::SceneObject* lRoot = pRoot.Get()) lRoot->SetActive(active);
}

// ---- The controller ----

void CharacterController::Fields(engine::FieldVisitor& v) {
  v.Field("p_soundKnock", p_soundKnock);
  v.Field("p_soundKnocking", p_soundKnocking);
  v.Field("pHead", pHead);
  v.Field("pCharacterAnimations", pCharacterAnimations);
  v.Field("pCurrentAnimation", pCurrentAnimation);
}

void CharacterController::Awake() {
  std::string lWithout;
  for (size_t i = 0; i < pCharacterAnimations.size(); ++i) {
    CharacterAnimation& lBody = pCharacterAnimations[i];
    lBody.Init();
    if (!lBody.pRootAnimaton) {
      lWithout += lWithout.empty() ? "" : ", ";
      // The index is the animation's value, so the list must keep the order of CharAnim.
      lWithout += engine::EnumName(CharAnim(i));
    }
  }
  pHead.Init();
  if (!lWithout.empty())
    engine::Log::Warning("CharacterController: bodies without an animation: " + lWithout, this);
  p_HeadSprites.clear();
  // The head's sprites are collected here, once; LateUpdate sorts just this list.
  if (engine::SceneObject* lHead = pHead.pRoot.Get()) GatherSprites(*lHead, p_HeadSprites);
}

// Records straight from Create have no animation or transform yet. Awake fills those in and
// gathers the head's sprites, so it has to run after this call.
void CharacterController::Init(const std::vector<CharacterAnimation>& characterAnimations,
                               const CharacterAnimation& head) {
  pCharacterAnimations = characterAnimations;
  pHead = head;
  pCurrentAnimation = CharAnim::idle;
}

CharacterAnimation* CharacterController::Body(CharAnim anim) {
  const auto lIndex = static_cast<size_t>(anim);
  // The list may be shorter than the enum: with 14 bodies, surf (14) has none and yields null. The
  // returned pointer points into the vector and does not survive Init replacing the list.
  if (anim < CharAnim::idle || anim >= CharAnim::none || lIndex >= pCharacterAnimations.size())
    return nullptr;
  return &pCharacterAnimations[lIndex];
}

const CharacterAnimation* CharacterController::Body(CharAnim anim) const {
  // The other overload only reads, so the cast merely shares its range checks.
  return const_cast<CharacterController*>(this)->Body(anim);
}

void CharacterController::Play(CharAnim animation, int health) {
  p_Play(animation, health, false);
}

void CharacterController::PlayLooped(CharAnim animation, int health) {
  p_Play(animation, health, true);
}

void CharacterController::p_Play(CharAnim animation, int health, bool loop) {
  // Looked up before anything changes, so an animation without a body leaves the shown body, its
  // clip and the helmet count as they were.
  CharacterAnimation* lNext = Body(animation);
  if (!lNext) return;
  // Only the recorded body is hidden; any other body must already be inactive. Asking for the
  // current animation again switches its body off and on and restarts the clip.
  if (CharacterAnimation* lShown = Body(pCurrentAnimation)) {
    lShown->SetActive(false);
    // A hidden clip does not advance; stopped, it no longer reads as playing.
    lShown->Stop();
  }
  // Set before the call to health below, which looks up the shown body through it.
  pCurrentAnimation = animation;
  lNext->SetActive(true);
  if (loop)
    lNext->PayLooped(pHead);
  else
    lNext->Play(pHead);
  // The parameter hides the method of the same name, hence the explicit this.
  this->health(health);
}

void CharacterController::health(int value) {
  p_Health = value;
  if (CharacterAnimation* lShown = Body(pCurrentAnimation)) lShown->health(value);
  pHead.health(value);
}

bool CharacterController::AnimIsPlaying(CharAnim anim) const {
  const CharacterAnimation* lBody = Body(anim);
  return lBody && lBody->isPlaying();
}

// Moves the model by the distance the shown body is off the target, which keeps the body's offset
// within the model. With the model at x = 10, the body at 12 and a target of 20, the model goes to
// 10 + (20 - 12) = 18.
void CharacterController::PositionCharacter(const engine::Vector3& worldPosition) {
  engine::Transform& lModel = GetTransform();
  const CharacterAnimation* lShown = Body(pCurrentAnimation);
  if (!lShown || !lShown->pRootTransform) {
    lModel.SetPosition(worldPosition);
    return;
  }
  lModel.SetPosition(lModel.Position() + (worldPosition - lShown->position()));
}

void CharacterController::LateUpdate() {
  const CharacterAnimation* lShown = Body(pCurrentAnimation);
  if (!lShown || !lShown->pRootTransform || p_HeadSprites.empty()) return;
  // Depth is measured along the view direction: with the camera at z = 2 looking along (0, 0, 1),
  // a body at z = 12 gives 10. The head's sprites share one base taken from the body, not from
  // their own positions.
  const float lDepth = engine::Vector3::Dot(lShown->position() - Billboard::s_CameraPosition,
                                            Billboard::s_CameraView);
  const int32_t lBase = DepthSortBase(lDepth);
  for (SpriteData& lSprite : p_HeadSprites) lSprite.Sort(lBase);
}
