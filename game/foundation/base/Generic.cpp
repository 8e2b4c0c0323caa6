/*
 * Two Generic classes share the helpers in the unnamed namespace and differ mainly in the flags
 * they pass. The public methods test their references and then hand plain references to the
 * helpers, which do not test them again. Loops that detach, destroy or toggle children count down
 * and recheck the index, because scene code run on the way can change the child list.
 */
#include "game/foundation/base/Generic.h"

#include "engine/core/Engine.h"
#include "engine/core/Format.h"

namespace {

void ResetLocal(engine::Transform& t) {
  t.SetLocalPosition(engine::Vector3::Zero());
  t.SetLocalScale(engine::Vector3::One());
  t.SetLocalRotation(engine::Quaternion::Identity());
}

void ForceLayerDepthFirst(engine::SceneObject& o, int lLayer) {
  o.SetLayer(lLayer);
  engine::Transform& t = o.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) ForceLayerDepthFirst(t.Child(i).Owner(), lLayer);
}

void DestroyChildrenOf(engine::Transform& t, bool deactivateFirst) {
  for (int i = t.ChildCount() - 1; i >= 0; --i) {
    // If four children shrink to two while i is 3, the loop skips down to 1 and carries on.
    if (i >= t.ChildCount()) continue;  // deactivation code may remove children
    // Held as a Ref so that the test after deactivation can tell whether the child still exists.
    engine::Ref<engine::Transform> child = &t.Child(i);
    if (!child) continue;
    engine::SceneObject& o = child->Owner();
    // Happens before detaching, so code that runs on deactivation still finds the child under its
    // parent.
    if (deactivateFirst) o.SetActive(false);
    // Deactivation code may already have destroyed it.
    if (!child) continue;
    // Detaching first shortens the parent's child list at once, without relying on when the
    // destruction takes effect.
    child->SetParent(nullptr);
    o.GetEngine().Destroy(o);
  }
}

void HideChildrenOf(engine::Transform& t, bool lShow) {
  for (int i = t.ChildCount() - 1; i >= 0; --i) {
    if (i >= t.ChildCount()) continue;  // activation code may remove children
    // Only the direct child's own active state is set; true shows it and false hides it, despite
    // the helper's name.
    engine::Ref<engine::SceneObject> child = &t.Child(i).Owner();
    if (child) child->SetActive(lShow);
  }
}

void Replace(engine::SceneObject& lStart, engine::SceneObject& lReplacement) {
  engine::Transform& from = lStart.GetTransform();
  engine::Transform& to = lReplacement.GetTransform();
  lStart.SetName(lReplacement.Name());
  from.SetLocalPosition(to.LocalPosition());
  from.SetLocalScale(to.LocalScale());
  from.SetLocalRotation(to.LocalRotation());
  // The children must leave before lStart is destroyed. Counting down keeps the remaining indices
  // valid as each move shortens the list.
  for (int i = from.ChildCount() - 1; i >= 0; --i) from.Child(i).SetParent(&to, true);
  lStart.GetEngine().Destroy(lStart);
}

std::string PathBelow(const engine::SceneObject& lObject, bool includeRoot) {
  std::string path = lObject.Name();
  for (const engine::Transform* t = lObject.GetTransform().Parent(); t; t = t->Parent()) {
    // An ancestor without a parent is the root. For Item under Panel under UI Root, this stops at
    // "Panel/Item", while includeRoot gives "UI Root/Panel/Item". An object that is itself a root
    // never enters the loop and yields its own name either way.
    if (!includeRoot && !t->Parent()) break;
    path = engine::Format("{0}/{1}", t->Owner().Name(), path);
  }
  return path;
}

}  // namespace

void Generic::ObjectAttach(engine::Ref<engine::Transform> lObject,
                           engine::Ref<engine::Transform> parent) {
  if (!lObject) return;
  lObject->SetParent(parent.Get());
  // Comes after the parenting so that the zero position and unit scale are relative to the new
  // parent.
  ResetLocal(*lObject);
}

void Generic::ForceLayer(engine::Ref<engine::SceneObject> lGO, int lLayer) {
  if (lGO) ForceLayerDepthFirst(*lGO, lLayer);
}

void Generic::DestroyChildren(engine::Ref<engine::Transform> lTransform) {
  if (lTransform) DestroyChildrenOf(*lTransform, false);
}

void Generic::DestroyChildren(engine::Ref<engine::SceneObject> lGO) {
  if (lGO) DestroyChildren(&lGO->GetTransform());
}

void Generic::HideChildren(engine::Ref<engine::Transform> lTransform, bool lShow) {
  if (lTransform) HideChildrenOf(*lTransform, lShow);
}

void Generic::ReplaceSceneObject(engine::Ref<engine::SceneObject> lStart,
                                 engine::Ref<engine::SceneObject> lReplacement) {
  if (lStart && lReplacement) Replace(*lStart, *lReplacement);
}

std::string Generic::SceneObjectPath(engine::Ref<engine::SceneObject> lObject) {
  return lObject ? PathBelow(*lObject, false) : std::string();
}

namespace DVBase {

void Generic::ObjectAttach(engine::Ref<engine::Transform> lObject,
                           engine::Ref<engine::Transform> parent) {
  if (!lObject) return;
  lObject->SetParent(parent.Get());
  ObjectLocalReset(lObject);
}

void Generic::ObjectLocalReset(engine::Ref<engine::Transform> lObject) {
  if (lObject) ResetLocal(*lObject);
}

void Generic::ObjectReset(engine::Ref<engine::Transform> lObject) {
  if (!lObject) return;
  // Position and rotation are set in world space, so under an unrotated, unscaled parent at (5, 0,
  // 0) the local position becomes (-5, 0, 0). ObjectLocalReset would leave the object at its
  // parent's position instead.
  lObject->SetPosition(engine::Vector3::Zero());
  lObject->SetLocalScale(engine::Vector3::One());
  lObject->SetRotation(engine::Quaternion::Identity());
}

void Generic::ForceLayer(engine::Ref<engine::SceneObject> lGO, int lLayer) {
  if (lGO) ForceLayerDepthFirst(*lGO, lLayer);
}

void Generic::DestroyChildren(engine::Ref<engine::Transform> lTransform) {
  // Passes true, so each child is deactivated before it is detached; the global Generic passes
  // false and skips that step.
  if (lTransform) DestroyChildrenOf(*lTransform, true);
}

void Generic::DestroyChildren(engine::Ref<engine::SceneObject> lGO) {
  if (lGO) DestroyChildren(&lGO->GetTransform());
}

void Generic::HideChildren(engine::Ref<engine::Transform> lTransform, bool lShow) {
  if (lTransform) HideChildrenOf(*lTransform, lShow);
}

void Generic::ReplaceSceneObject(engine::Ref<engine::SceneObject> lStart,
                                 engine::Ref<engine::SceneObject> lReplacement) {
  if (lStart && lReplacement) Replace(*lStart, *lReplacement);
}

std::string Generic::SceneObjectPath(engine::Ref<engine::SceneObject> lObject) {
  return lObject ? PathBelow(*lObject, true) : std::string();
}

}  // namespace DVBase
