/*
 * Walks transform hierarchies: downwards to find a descendant by name, down a slash-separated path
 * while making the levels that are missing, and upwards to test ancestry. The public functions
 * take references that may be absent and deal with that first, so the helpers in the unnamed
 * namespace can work on plain references. Nothing is cached, so each call reads the hierarchy as
 * it stands.
 */
#include "game/foundation/utils/TransformExtensions.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace {

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

engine::Transform* Search(engine::Transform& source, std::string_view name) {
  if (engine::Transform* direct = source.Find(name)) return direct;
  for (int i = 0; i < source.ChildCount(); ++i)
    if (engine::Transform* found = Search(source.Child(i), name)) return found;
  return nullptr;
}

// A direct child by its whole name (an empty name included).
engine::Transform* DirectChild(const engine::Transform& parent, std::string_view name) {
  for (int i = 0; i < parent.ChildCount(); ++i)
    if (parent.Child(i).Name() == name) return &parent.Child(i);
  return nullptr;
}

}  // namespace

engine::Ref<engine::Transform> Transform_FindInChildren::FindInChildren(
    engine::Ref<engine::Transform> source, std::string_view name) {
  return source ? Search(*source, name) : nullptr;
}

engine::Ref<engine::Transform> Transform_FindOrCreateChildTransform::FindOrCreateChildTransform(
    engine::Ref<engine::Transform> source, std::string_view path) {
  if (!source) return nullptr;
  engine::Transform* current = source.Get();
  std::string_view rest = path;
  while (!rest.empty()) {
    // A round leaves the slash in front of the next level, and it is cut here. Trimming happens
    // only after a slash: " a / b" gives the levels " a " and "b".
    if (rest.front() == '/') rest = Trim(rest.substr(1));
    const size_t slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    engine::Transform* child = DirectChild(*current, name);
    if (!child) {
      child = &current->GetEngine().CreateObject(std::string(name), current).GetTransform();
      child->SetLocalPosition(engine::Vector3::Zero());
      child->SetLocalRotation(engine::Quaternion::Identity());
      child->SetLocalScale(engine::Vector3::One());
    }
    current = child;
  }
  return current;
}

bool DVTransformExtensions::IsDescendantOf(engine::Ref<engine::Transform> self,
                                           engine::Ref<engine::Transform> target) {
  // Tested before self, so two absent references answer true.
  if (!target) return true;
  if (!self) return false;
  // Starts at the parent, which is why a transform is not its own descendant.
  for (const engine::Transform* t = self->Parent(); t; t = t->Parent())
    if (target.Is(t)) return true;
  return false;
}
