// Objects coming to life: creation, activity in the hierarchy and the
// wake / enable / disable steps that follow it.
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/EngineInternal.h"

namespace engine {

SceneObject& Engine::CreateObject(std::string name, Transform* parent, bool active) {
  auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), active));
  SceneObject& object = *owned;
  object.index_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (loading_) {
    object.pendingLoad_ = true;
    pendingLoad_.emplace_back(object);
  }
  if (parent && !parent->Owner().destroyed_) {
    object.transform_.parent_ = parent;
    parent->AddChild(object.transform_);
  } else {
    roots_.push_back(&object);
  }
  RefreshActivity(object);
  return object;
}

void Engine::RemoveRoot(SceneObject& object) {
  auto it = std::find(roots_.begin(), roots_.end(), &object);
  if (it != roots_.end()) roots_.erase(it);
}

void Engine::RefreshActivity(SceneObject& object) {
  if (object.destroyed_) return;
  const Transform* parent = object.transform_.parent_;
  const bool parentActive = parent ? parent->Owner().activeInHierarchy_ : true;
  const bool active = parentActive && object.activeSelf_ && !object.pendingLoad_;
  if (active == object.activeInHierarchy_) return;
  if (activityDepth_ == activityScratch_.size()) activityScratch_.emplace_back();
  std::vector<Ref<SceneObject>>& changed = activityScratch_[activityDepth_++];
  struct Leave {
    std::vector<Ref<SceneObject>>& list;
    size_t& depth;
    ~Leave() {
      list.clear();
      --depth;
    }
  } leave{changed, activityDepth_};
  SetSubtreeActivity(object, active, changed);
  // Each object is checked again when its turn comes: a wake earlier in the
  // walk may have hidden or shown it.
  for (auto& ref : changed)
    if (SceneObject* o = ref.Get()) SyncObject(*o);
}

void Engine::SetSubtreeActivity(SceneObject& object, bool active,
                                std::vector<Ref<SceneObject>>& changed) {
  if (object.activeInHierarchy_ == active) return;
  object.activeInHierarchy_ = active;
  changed.emplace_back(object);
  for (Transform* child : object.transform_.children_) {
    SceneObject& c = child->Owner();
    SetSubtreeActivity(c, active && c.activeSelf_ && !c.pendingLoad_, changed);
  }
}

void Engine::SyncObject(SceneObject& object) {
  detail::ForEachBehaviour(object, [this](Behaviour& b) { Sync(b); });
  if (!object.activeInHierarchy_)
    detail::ForEachBehaviour(object, [this](Behaviour& b) { routines_.StopAll(b); });
}

// Brings one behaviour's callbacks in line with its object's state.
void Engine::Sync(Behaviour& b) {
  if (!b.Alive()) return;
  SceneObject& object = b.Owner();
  if (object.activeInHierarchy_ && !b.awoken_) {
    b.awoken_ = true;
    // A recycled behaviour (Recycle) runs after every one made before it comes back.
    if (b.sequence_ == 0) {
      b.sequence_ = nextSequence_++;
      frameListUnsorted_ |= b.listed_;
    }
    Guarded(b, "Awake", [&b] { b.Awake(); });
  }
  const bool want = b.enabled_ && object.activeInHierarchy_ && !object.destroyed_;
  if (want == b.onEnableRan_) return;
  b.onEnableRan_ = want;
  if (want) {
    if (b.phases_ && !b.listed_) {
      incoming_.push_back(&b);
      b.listed_ = true;
    }
    if (!b.started_ && !b.startQueued_) {
      startQueue_.push_back(&b);
      b.startQueued_ = true;
    }
    Guarded(b, "OnEnable", [&b] { b.OnEnable(); });
  } else {
    frameListDirty_ = true;
    Guarded(b, "OnDisable", [&b] { b.OnDisable(); });
  }
}

}  // namespace engine
