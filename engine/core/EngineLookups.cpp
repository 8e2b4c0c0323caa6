// Finding objects: by name, by tag, roots and walks over everything.
#include "engine/core/Engine.h"

namespace engine {

namespace {

// Searches depth first, parent before children. An inactive object ends the search of its branch,
// so nothing below it is tested.
SceneObject* FindIn(SceneObject& object, const std::function<bool(SceneObject&)>& match) {
  if (!object.ActiveInHierarchy()) return nullptr;
  if (match(object)) return &object;
  Transform& t = object.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i)
    if (SceneObject* found = FindIn(t.Child(i).Owner(), match)) return found;
  return nullptr;
}

// Inactive objects are visited too. The child count is read again at each step, so a child that fn
// appends is also visited.
void VisitAll(SceneObject& object, const std::function<void(SceneObject&)>& fn) {
  fn(object);
  Transform& t = object.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) VisitAll(t.Child(i).Owner(), fn);
}

}  // namespace

// The first match in root order wins, and null means that no active object has the name.
SceneObject* Engine::Find(std::string_view name) const {
  for (SceneObject* root : roots_)
    if (SceneObject* found = FindIn(*root, [&](SceneObject& o) { return o.Name() == name; }))
      return found;
  return nullptr;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
  for (SceneObject* root : roots_)
    if (SceneObject* found = FindIn(*root, [&](SceneObject& o) { return o.CompareTag(tag); }))
      return found;
  return nullptr;
}

std::vector<SceneObject*> Engine::RootObjects(bool includeInactive) const {
  std::vector<SceneObject*> out;
  for (SceneObject* root : roots_)
    if (includeInactive || root->ActiveInHierarchy()) out.push_back(root);
  return out;
}

void Engine::ForEachSceneObject(const std::function<void(SceneObject&)>& fn) const {
  // Walks a copy of the root list, so fn may add or remove roots without upsetting the loop. Roots
  // added meanwhile are not visited.
  for (SceneObject* root : std::vector<SceneObject*>(roots_)) VisitAll(*root, fn);
}

void Engine::ForEachObject(const std::function<void(Object&)>& fn) const {
  // The walk takes a plain function and a void pointer, so the engine and fn travel in this
  // struct, which lives until the walk returns.
  struct Context {
    const Engine* engine;
    const std::function<void(Object&)>* fn;
  } context{this, &fn};
  detail::ForEachLiveObject(
      [](Object& o, void* c) {
        auto* ctx = static_cast<Context*>(c);
        // The walk is not tied to this engine, so objects of other engines are filtered out here.
        if (&o.GetEngine() == ctx->engine) (*ctx->fn)(o);
      },
      &context);
}

}  // namespace engine
