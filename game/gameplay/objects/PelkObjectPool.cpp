/*
 * Hands out and takes back instances by moving one cursor, p_Current, through a vector: Pop reads
 * the slot at the cursor and steps up, Push steps down and writes there. Instances may therefore
 * come back in any order. Double returns are caught by the p_IsPooled flag on the instance, not by
 * its slot, so both methods must keep that flag in step with the cursor.
 */
#include "game/gameplay/objects/PelkObjectPool.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/gameplay/objects/PelkObjectDef.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"

PelkObjectPool::PelkObjectPool(int capacity, PelkObjectDef& pelkObjectDef)
    : p_pelkObjectDef(&pelkObjectDef) {
  engine::SceneObject& group =
      engine::Engine::Current().CreateObject(pelkObjectDef.Name() + "_group", nullptr, false);
  group.SetHiddenFromHierarchy(true);
  // Set before the loop, because p_MakeInstance parents each instance to it.
  p_PoolGroup = group;
  p_Pool.reserve(size_t(std::max(capacity, 0)));
  for (int i = 0; i < capacity; ++i) p_Pool.emplace_back(p_MakeInstance());
  p_Current = 0;
}

PelkObjectRuntime& PelkObjectPool::p_MakeInstance() {
  engine::SceneObject& object =
      engine::Engine::Current().CreateObject(std::string(), nullptr, false);
  PelkObjectRuntime& runtime = object.AddComponent<PelkObjectRuntime>();
  runtime.Init(*p_pelkObjectDef, *this);
  object.GetTransform().SetParent(&p_PoolGroup->GetTransform(), false);
  return runtime;
}

PelkObjectRuntime* PelkObjectPool::Pop() {
  if (!p_pelkObjectDef || !p_PoolGroup) return nullptr;  // its engine is gone
  if (p_Current == int(p_Pool.size())) {
    const std::string& name = p_pelkObjectDef->Name();
    engine::Log::Warning("Pool pop caused overflow, allocating to expand pool: " + name);
    // With 16 of 16 out the cursor is 16; appending 16 makes slot 16 a fresh instance.
    p_Pool.reserve(p_Pool.size() + kGrowth);
    for (int i = 0; i < kGrowth; ++i) p_Pool.emplace_back(p_MakeInstance());
    engine::Log::Info("new " + name + " size " + std::to_string(p_Pool.size()));
  }
  PelkObjectRuntime* runtime = p_Pool[size_t(p_Current)].Get();
  ++p_Current;
  // An instance destroyed while pooled has used up its slot; the caller gets null.
  if (!runtime) return nullptr;
  runtime->p_IsPooled = false;
  runtime->m_Obj->SetActive(true);
  return runtime;
}

void PelkObjectPool::Push(PelkObjectRuntime& runtime) {
  if (runtime.p_IsPooled) {
    engine::Log::Warning("Pool push ignored, instance already pooled: " + runtime.Name());
    return;
  }
  if (p_Current == 0) {
    engine::Log::Warning("Pool push caused overflow, allocating causes to expand pool: " +
                         runtime.Name());
    // Empty slots go in front: the cursor becomes 16, this return fills slot 15, and Pop never
    // reads the ones below.
    p_Pool.insert(p_Pool.begin(), size_t(kGrowth), engine::Ref<PelkObjectRuntime>());
    p_Current = kGrowth;
  }
  --p_Current;
  p_Pool[size_t(p_Current)] = runtime;
  runtime.p_IsPooled = true;
  runtime.Owner().SetActive(false);
  if (p_PoolGroup) runtime.GetTransform().SetParent(&p_PoolGroup->GetTransform(), false);
}
