// Destroying objects, components and assets, and keeping objects across loads.
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/EngineInternal.h"

namespace engine {
namespace {

// A parent goes into the list before its children, so callbacks that follow the list run from the
// top down.
void CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out) {
  out.push_back(&object);
  Transform& t = object.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) CollectSubtree(t.Child(i).Owner(), out);
}

}  // namespace

void Engine::Destroy(Object& object) {
  if (!object.Alive()) return;
  if (auto* o = dynamic_cast<SceneObject*>(&object)) {
    DestroyObject(*o);
  } else if (dynamic_cast<Transform*>(&object)) {
    Log::Error("A transform cannot be destroyed apart from its object", Ref<Object>(object));
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    DestroyComponent(*c);
  } else {
    // Assets: refs read absent at once; the owner gives the memory up.
    detail::RetireSlot(object.slot_);
    for (AssetOwner* owner : assetOwners_)
      if (auto owned = owner->Release(object)) {
        // Ownership moves to the graveyard, so raw pointers to the asset stay valid until Reclaim.
        // The first owner that hands the object over ends the search.
        graveyard_.push_back(std::move(owned));
        break;
      }
  }
}

void Engine::AddAssetOwner(AssetOwner& owner) {
  assetOwners_.push_back(&owner);
}

void Engine::RemoveAssetOwner(AssetOwner& owner) {
  std::erase(assetOwners_, &owner);
}

// Inside a frame the memory waits for the Reclaim that ends Step, since running loops may still
// hold raw pointers to the object.
void Engine::DestroyNow(Object& object) {
  Destroy(object);
  if (phase_ == detail::FramePhase::Outside) Reclaim();
}

void Engine::DestroyObject(SceneObject& object) {
  if (object.destroyed_) return;
  // As in Recycle: the kept list, and a list of its own for a walk that OnDestroy starts.
  std::vector<SceneObject*> subtree;
  subtree.swap(subtreeScratch_);
  subtree.clear();
  CollectSubtree(object, subtree);
  // The whole subtree is marked before the first callback. A callback that destroys one of these
  // objects again returns early, and RefreshActivity can't bring one back.
  for (SceneObject* o : subtree) o->destroyed_ = true;

  if (Transform* parent = object.transform_.parent_) {
    auto& siblings = parent->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), &object.transform_));
    object.transform_.parent_ = nullptr;
  } else {
    RemoveRoot(object);
  }

  // With every object already inactive, Sync can only disable here: it wakes nothing, and runs
  // OnDisable where OnEnable had run.
  for (SceneObject* o : subtree) o->activeInHierarchy_ = false;
  for (SceneObject* o : subtree) {
    detail::ForEachBehaviour(*o, [this](Behaviour& b) {
      Sync(b);
      routines_.StopAll(b);
      CancelInvokes(b, {}, true);
    });
    detail::ForEachBehaviour(*o, [](Behaviour& b) {
      // A behaviour that never woke gets no OnDestroy. The others get it once all behaviours on
      // the same object have been disabled.
      if (b.awoken_) Guarded(b, "OnDestroy", [&b] { b.OnDestroy(); });
    });
  }

  // Slots are retired after all the callbacks, so refs into the subtree still resolve while
  // OnDisable and OnDestroy run.
  for (SceneObject* o : subtree) {
    for (auto& c : o->components_)
      if (c->Alive()) detail::RetireSlot(c->slot_);
    detail::RetireSlot(o->transform_.slot_);
    detail::RetireSlot(o->slot_);
    const size_t index = o->index_;
    graveyard_.push_back(std::move(objects_[index]));
    // The last object fills the gap, which avoids shifting the list. Removing index 2 of 5 moves
    // object 4 to place 2 and sets its index_ to 2, so the order of objects_ means nothing.
    if (index + 1 != objects_.size()) {
      objects_[index] = std::move(objects_.back());
      objects_[index]->index_ = index;
    }
    objects_.pop_back();
  }
  subtree.swap(subtreeScratch_);
}

// Makes the subtree count as new without freeing it: old refs are cut off and the wake state is
// reset. Unlike DestroyObject, it leaves destroyed_ unset and sends nothing to the graveyard.
void Engine::Recycle(SceneObject& object) {
  if (object.destroyed_) return;
  object.SetActive(false);
  object.GetTransform().SetParent(nullptr);
  object.kept_ = false;
  // The walk of a callback (OnDestroy may recycle another copy) gets its own list.
  std::vector<SceneObject*> subtree;
  subtree.swap(subtreeScratch_);
  subtree.clear();
  CollectSubtree(object, subtree);
  for (SceneObject* o : subtree)
    detail::ForEachBehaviour(*o, [this](Behaviour& b) {
      routines_.StopAll(b);
      CancelInvokes(b, {}, true);
      if (b.awoken_) Guarded(b, "OnDestroy", [&b] { b.OnDestroy(); });
    });
  const auto renew = [](Object& o) {
    if (o.Alive()) detail::RetireSlot(o.slot_);
    // Taking over the slot's current generation ties the object to its slot again, under an
    // identity that earlier refs don't share.
    o.generation_ = o.slot_->generation;
  };
  for (SceneObject* o : subtree) {
    for (auto& c : o->components_) {
      renew(*c);
      if (auto* b = AsBehaviour(*c)) {
        // With both flags cleared, the next activation runs Awake and Start again through Sync and
        // RunStarts.
        b->awoken_ = false;
        b->started_ = false;
        b->sequence_ = 0;  // numbered again when it wakes, as a new one made then would be
      }
    }
    renew(o->transform_);
    renew(*o);
  }
  subtree.swap(subtreeScratch_);
}

void Engine::DestroyComponent(Component& component) {
  SceneObject& owner = component.Owner();
  if (auto* b = AsBehaviour(component)) {
    // Clearing enabled_ first makes Sync run OnDisable if OnEnable had run, so OnDisable comes
    // before OnDestroy.
    b->enabled_ = false;
    Sync(*b);
    routines_.StopAll(*b);
    CancelInvokes(*b, {}, true);
    if (b->awoken_) Guarded(*b, "OnDestroy", [b] { b->OnDestroy(); });
  }
  detail::RetireSlot(component.slot_);
  auto& list = owner.components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &component; });
  if (it != list.end()) {
    // The frame lists and the start queue may still point at the component, so it is kept in the
    // graveyard until Reclaim has dropped those pointers.
    graveyard_.push_back(std::move(*it));
    list.erase(it);
  }
}

void Engine::KeepAcrossLoads(SceneObject& object) {
  // The mark goes on the root because LoadScene checks roots only, so keeping a child keeps its
  // whole tree.
  object.GetTransform().Root().Owner().kept_ = true;
}

bool Engine::IsKeptAcrossLoads(const SceneObject& object) const {
  const Transform* t = &object.GetTransform();
  while (t->Parent()) t = t->Parent();
  return t->Owner().kept_;
}

}  // namespace engine
