#pragma once
// The stack of pooled instances of one track object definition. The entries
// from p_Current to the end are ready to be handed out; the ones below it are
// out on the track (their slots are stale). A dry pool and a surplus return
// both grow it by 16, so neither ever fails. Pools live for the process.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class PelkObjectDef;
class PelkObjectRuntime;
class TrackObject;

class PelkObjectPool {
 public:
  static constexpr int kGrowth = 16;

  // capacity instances (none below 0) under a hidden, inactive group named
  // after the definition's asset.
  PelkObjectPool(int capacity, PelkObjectDef& pelkObjectDef);
  PelkObjectPool(const PelkObjectPool&) = delete;
  PelkObjectPool& operator=(const PelkObjectPool&) = delete;

  // Activated, still under the group: the caller parents and places it.
  PelkObjectRuntime* Pop();
  // Deactivated and parented to the group, keeping its local values. An
  // instance that is already pooled is ignored with a warning.
  void Push(PelkObjectRuntime& runtime);

  int Length() const { return int(p_Pool.size()); }
  int Current() const { return p_Current; }
  engine::Ref<engine::SceneObject> PoolGroup() const { return p_PoolGroup; }

  engine::Ref<PelkObjectDef> p_pelkObjectDef;
  engine::Ref<TrackObject> p_trackObject;  // never set
  engine::Ref<engine::SceneObject> p_PoolGroup;
  std::vector<engine::Ref<PelkObjectRuntime>> p_Pool;
  int p_Current = 0;

 private:
  PelkObjectRuntime& p_MakeInstance();
};
