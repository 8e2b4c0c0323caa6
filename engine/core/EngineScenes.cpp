// Scene loads and the deferred wake of a batch of new objects.
#include "engine/core/Engine.h"

namespace engine {

void Engine::AddScene(std::string name, SceneBuilder builder) {
  scenes_[std::move(name)] = std::move(builder);
}

void Engine::SetSceneProvider(SceneProvider provider) {
  sceneProvider_ = provider;
}

bool Engine::LoadScene(std::string_view name) {
  SceneBuilder builder;
  if (auto it = scenes_.find(std::string(name)); it != scenes_.end())
    builder = it->second;  // a copy: the builder may add scenes
  else if (sceneProvider_)
    builder = sceneProvider_(name);
  if (!builder) {
    Log::Error("Scene '" + std::string(name) + "' could not be loaded: no such scene");
    return false;
  }
  for (SceneObject* root : std::vector<SceneObject*>(roots_))
    if (!root->kept_ && !root->destroyed_) DestroyObject(*root);
  sceneName_ = std::string(name);
  BeginDeferredWake();
  builder(*this);
  EndDeferredWake();
  return true;
}

void Engine::EndDeferredWake() {
  if (--loading_ > 0) return;
  std::vector<Ref<SceneObject>> made;
  made.swap(pendingLoad_);
  // The batch's roots are the objects whose parent is not in the batch.
  std::vector<Ref<SceneObject>> roots;
  for (auto& ref : made) {
    const Transform* parent = ref ? ref->transform_.parent_ : nullptr;
    if (ref && !(parent && parent->Owner().pendingLoad_)) roots.push_back(ref);
  }
  for (auto& ref : made)
    if (ref) ref->pendingLoad_ = false;
  // The whole batch counts as active before the first wake, so wakes can find
  // later objects; each object is then checked again before it wakes.
  std::vector<Ref<SceneObject>> changed;
  for (auto& ref : roots) {
    SceneObject& o = *ref;
    const Transform* parent = o.transform_.parent_;
    SetSubtreeActivity(o, (!parent || parent->Owner().activeInHierarchy_) && o.activeSelf_,
                       changed);
  }
  for (auto& ref : changed)
    if (SceneObject* o = ref.Get()) SyncObject(*o);
}

}  // namespace engine
