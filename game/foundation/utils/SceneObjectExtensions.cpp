/*
 * Copies a set of scene objects as one group and finds the registered component classes that
 * implement an interface. Duplicate reduces its input with GroupRoots, moves the originals under a
 * temporary container, instantiates that once, then hands out the copies and returns the originals
 * to their parents. Class lists are cached in interfaceTypeMap by the first query for each
 * interface.
 */
#include "game/foundation/utils/SceneObjectExtensions.h"

#include <algorithm>

#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "game/foundation/utils/TransformExtensions.h"

namespace {

using ObjectList = std::vector<engine::Ref<engine::SceneObject>>;

// Live entries, first listing of each, without those below another entry.
ObjectList GroupRoots(const ObjectList& sourceObjs) {
  ObjectList live;
  for (const auto& o : sourceObjs)
    if (o && std::find(live.begin(), live.end(), o) == live.end()) live.push_back(o);
  ObjectList roots;
  // Needs the finished live list, since a parent may be listed after its child: [child, parent]
  // gives [parent].
  for (const auto& o : live) {
    const bool below = std::any_of(live.begin(), live.end(), [&](const auto& other) {
      return !(other == o) &&
             DVTransformExtensions::IsDescendantOf(&o->GetTransform(), &other->GetTransform());
    });
    if (!below) roots.push_back(o);
  }
  return roots;
}

}  // namespace

std::vector<engine::Ref<engine::SceneObject>> SceneObjectExt::Duplicate(
    const std::vector<engine::Ref<engine::SceneObject>>& sourceObjs) {
  const ObjectList entries = GroupRoots(sourceObjs);
  ObjectList result;
  if (entries.empty()) return result;
  engine::Engine& e = entries.front()->GetEngine();

  std::vector<engine::Ref<engine::Transform>> parents;
  // Recorded before the originals move; the index links each parent to its entry.
  for (const auto& o : entries) parents.push_back(o->GetTransform().Parent());
  engine::Ref<engine::Transform> commonParent = parents.front();
  for (const auto& p : parents)
    if (!(p == parents.front())) commonParent = nullptr;

  engine::SceneObject& container = e.CreateObject("Duplicate");
  for (const auto& o : entries) o->GetTransform().SetParent(&container.GetTransform(), true);

  engine::Ref<engine::SceneObject> copy = engine::Instantiate(container);
  if (copy) {
    engine::Transform& t = copy->GetTransform();
    // Collected before any is moved, because SetParent changes the child list being indexed.
    for (int i = 0; i < t.ChildCount(); ++i) result.push_back(&t.Child(i).Owner());
    for (const auto& c : result) {
      c->GetTransform().SetParent(nullptr, true);
      if (commonParent) c->GetTransform().SetParent(commonParent.Get(), true);
    }
    // The copies have left the copied container by now, so they are not destroyed with it.
    e.DestroyNow(*copy);
  }
  // The originals must leave the container before it is destroyed below.
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i]) entries[i]->GetTransform().SetParent(parents[i].Get(), true);
  e.DestroyNow(container);
  return result;
}

const std::vector<const engine::ClassInfo*>& SceneObject_GetInterfacesInChildren::GetOrBuildTypes(
    const std::type_info& type, Implements implements) {
  auto [it, made] = interfaceTypeMap.try_emplace(std::type_index(type));
  // An existing entry is an answer even when its list is empty.
  if (!made) return it->second;
  for (const engine::ClassInfo* info : engine::ClassRegistry::All()) {
    if (info->kind != engine::ClassInfo::Kind::Component || !info->makeComponent) continue;
    // A detached probe instance answers whether the class implements the interface.
    if (implements(*info->makeComponent())) it->second.push_back(info);
  }
  return it->second;
}
