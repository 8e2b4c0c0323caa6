#pragma once
// Hierarchy helpers the game uses to attach, clear, hide and name scene objects.
// Every helper does nothing (or answers "") for an absent object or transform.

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

class Generic {
 public:
  // Makes lObject a child of parent (the scene root when parent is absent) and
  // resets its local placement.
  static void ObjectAttach(engine::Ref<engine::Transform> lObject,
                           engine::Ref<engine::Transform> parent);
  // The layer of the object and, depth first, of every descendant.
  static void ForceLayer(engine::Ref<engine::SceneObject> lGO, int lLayer);
  // Last child to first: detach, then destroy; the parent is empty at once.
  static void DestroyChildren(engine::Ref<engine::Transform> lTransform);
  static void DestroyChildren(engine::Ref<engine::SceneObject> lGO);
  // Direct children only, last to first.
  static void HideChildren(engine::Ref<engine::Transform> lTransform, bool lShow);
  // lStart takes lReplacement's name and local placement, hands its children
  // over to lReplacement and is destroyed.
  static void ReplaceSceneObject(engine::Ref<engine::SceneObject> lStart,
                                 engine::Ref<engine::SceneObject> lReplacement);
  // "Panel/Grid/Item" for an Item below Grid below Panel below a root: the root
  // is left out; a root object gives its own name.
  static std::string SceneObjectPath(engine::Ref<engine::SceneObject> lObject);
};

namespace DVBase {

// The base library's copy: resets through ObjectLocalReset, deactivates children
// before destroying them, and starts paths at the root.
class Generic {
 public:
  static void ObjectAttach(engine::Ref<engine::Transform> lObject,
                           engine::Ref<engine::Transform> parent);
  static void ObjectLocalReset(engine::Ref<engine::Transform> lObject);
  // World position zero, local scale one, world rotation identity.
  static void ObjectReset(engine::Ref<engine::Transform> lObject);
  static void ForceLayer(engine::Ref<engine::SceneObject> lGO, int lLayer);
  static void DestroyChildren(engine::Ref<engine::Transform> lTransform);
  static void DestroyChildren(engine::Ref<engine::SceneObject> lGO);
  static void HideChildren(engine::Ref<engine::Transform> lTransform, bool lShow);
  static void ReplaceSceneObject(engine::Ref<engine::SceneObject> lStart,
                                 engine::Ref<engine::SceneObject> lReplacement);
  // "UI Root/Panel/Grid/Item".
  static std::string SceneObjectPath(engine::Ref<engine::SceneObject> lObject);
};

}  // namespace DVBase
