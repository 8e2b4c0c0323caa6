#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Handlers.h"
#include "engine/io/SecureRandom.h"

namespace engine {

Engine* Engine::current_ = nullptr;
Engine::SceneProvider Engine::sceneProvider_ = nullptr;

namespace {

constexpr double kTimeSlack = 1e-6;

uint32_t SecureSeed() {
  const auto bytes = SecureRandomBytes(4);
  uint32_t seed = 0;
  for (uint8_t b : bytes) seed = seed << 8 | b;
  return seed;
}

std::vector<std::function<void()>>& ResetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

void CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out) {
  out.push_back(&object);
  Transform& t = object.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) CollectSubtree(t.Child(i).Owner(), out);
}

template <class Fn>
void ForEachBehaviour(SceneObject& object, Fn&& fn) {
  for (size_t i = 0; i < object.ComponentCount(); ++i)
    if (auto* b = dynamic_cast<Behaviour*>(&object.ComponentAt(i))) fn(*b);
}

}  // namespace

void LogCallbackException(Object& where, const char* step, const char* what) {
  std::string stack = std::string(where.ClassName()) + "." + step;
  if (auto* c = dynamic_cast<Component*>(&where)) stack += " at " + c->Owner().Path();
  Log::Exception(what, Ref<Object>(where), stack);
}

TimeState& Time::State() {
  return Engine::Current().GetTime();
}

Engine& Engine::Current() {
  if (!current_) {
    std::fprintf(stderr, "engine: no engine exists\n");
    std::abort();
  }
  return *current_;
}

void Engine::AddResetHook(std::function<void()> reset) {
  ResetHooks().push_back(std::move(reset));
}

void Engine::RunResetHooks() {
  for (auto& reset : ResetHooks()) reset();
}

Engine::Engine(EngineConfig config)
    : config_(config),
      random_(config.seed ? *config.seed : SecureSeed()),
      mainThread_(std::this_thread::get_id()),
      routines_(time_, phase_) {
  if (current_) {
    std::fprintf(stderr, "engine: only one engine may exist at a time\n");
    std::abort();
  }
  current_ = this;
  RunResetHooks();
}

Engine::~Engine() {
  phase_ = detail::FramePhase::Outside;
  for (SceneObject* root : std::vector<SceneObject*>(roots_))
    if (!root->destroyed_) DestroyObject(*root);
  Reclaim();
  while (!services_.empty()) services_.pop_back();  // newest first
  RunResetHooks();
  current_ = nullptr;
}

// ---------------------------------------------------------------------------
// The frame

void Engine::Step(double dt) {
  phase_ = detail::FramePhase::Running;

  const double scaled = dt * double(time_.timeScale);
  time_.deltaTime = float(scaled);
  time_.unscaledDeltaTime = float(dt);
  time_.time += scaled;
  time_.unscaledTime += dt;
  time_.realtime += dt;
  // A frozen wall clock follows real time, rounded to whole ticks without drift.
  const int64_t realTicks = std::llround(time_.realtime * 1e7);
  if (clock_.IsFrozen()) clock_.AdvanceTicks(realTicks - clockTicksSynced_);
  clockTicksSynced_ = realTicks;

  RunHooks(FrameHook::FrameStart);
  RunStarts();
  RunPhase<Behaviour::kUpdate>([](Behaviour& b) { b.Update(); }, "Update");
  routines_.ResumeDue();
  RunInvokes();
  RunHooks(FrameHook::Animation);
  RunPhase<Behaviour::kLateUpdate>([](Behaviour& b) { b.LateUpdate(); }, "LateUpdate");
  RunHooks(FrameHook::PreRender);
  RunHooks(FrameHook::GuiBegin);
  RunPhase<Behaviour::kGui>([](Behaviour& b) { b.OnGUI(); }, "OnGUI");
  RunHooks(FrameHook::Draw);

  phase_ = detail::FramePhase::EndOfFrame;
  routines_.ResumeEndOfFrame();
  RunHooks(FrameHook::EndOfFrame);
  Reclaim();
  ++time_.frameCount;
  phase_ = detail::FramePhase::Outside;
}

void Engine::AddFrameHook(FrameHook hook, std::function<void()> fn) {
  hooks_[size_t(hook)].push_back(std::move(fn));
}

void Engine::RunHooks(FrameHook hook) {
  auto& hooks = hooks_[size_t(hook)];
  for (size_t i = 0; i < hooks.size(); ++i) hooks[i]();
}

void Engine::MergeFrameLists() {
  if (!frameListDirty_ && incoming_.empty()) return;
  std::erase_if(frameList_, [](Behaviour* b) {
    if (b->onEnableRan_) return false;
    b->listed_ = false;
    return true;
  });
  for (Behaviour* b : incoming_) {
    if (b->onEnableRan_)
      frameList_.push_back(b);
    else
      b->listed_ = false;
  }
  incoming_.clear();
  std::sort(frameList_.begin(), frameList_.end(), [](const Behaviour* a, const Behaviour* b) {
    if (a->order_ != b->order_) return a->order_ < b->order_;
    return a->sequence_ < b->sequence_;
  });
  frameListDirty_ = false;
}

void Engine::RunStarts() {
  if (startQueue_.empty()) return;
  std::swap(startQueue_, starting_);
  std::sort(starting_.begin(), starting_.end(), [](const Behaviour* a, const Behaviour* b) {
    if (a->order_ != b->order_) return a->order_ < b->order_;
    return a->sequence_ < b->sequence_;
  });
  for (Behaviour* b : starting_) {
    b->startQueued_ = false;
    if (b->onEnableRan_ && !b->started_) {
      b->started_ = true;
      Guarded(*b, "Start", [b] { b->Start(); });
    }
  }
  starting_.clear();
}

template <uint8_t Phase, class Call>
void Engine::RunPhase(Call call, const char* step) {
  MergeFrameLists();
  // Behaviours enabled during the pass join at the next merge.
  for (size_t i = 0, n = frameList_.size(); i < n; ++i) {
    Behaviour* b = frameList_[i];
    if (!b->onEnableRan_ || !b->started_ || !(b->phases_ & Phase)) continue;
    Guarded(*b, step, [&] { call(*b); });
  }
}

void Engine::Reclaim() {
  MergeFrameLists();
  std::erase_if(startQueue_, [](Behaviour* b) { return !b->Alive(); });
  if (!invokePass_)
    std::erase_if(invokes_, [](const Invocation& i) { return i.cancelled || !i.target; });
  graveyard_.clear();
}

// ---------------------------------------------------------------------------
// Objects and activation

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
    parent->children_.push_back(&object.transform_);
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
  std::vector<Ref<SceneObject>> changed;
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
  ForEachBehaviour(object, [this](Behaviour& b) { Sync(b); });
  if (!object.activeInHierarchy_)
    ForEachBehaviour(object, [this](Behaviour& b) { routines_.StopAll(b); });
}

// Brings one behaviour's callbacks in line with its object's state.
void Engine::Sync(Behaviour& b) {
  if (!b.Alive()) return;
  SceneObject& object = b.Owner();
  if (object.activeInHierarchy_ && !b.awoken_) {
    b.awoken_ = true;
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

void Engine::Destroy(Object& object) {
  if (!object.Alive()) return;
  if (auto* o = dynamic_cast<SceneObject*>(&object)) {
    DestroyObject(*o);
  } else if (dynamic_cast<Transform*>(&object)) {
    Log::Error("A transform cannot be destroyed apart from its object", Ref<Object>(object));
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    DestroyComponent(*c);
  } else {
    detail::RetireSlot(object.slot_);  // assets: the owner frees the memory
  }
}

void Engine::DestroyNow(Object& object) {
  Destroy(object);
  if (phase_ == detail::FramePhase::Outside) Reclaim();
}

void Engine::DestroyObject(SceneObject& object) {
  if (object.destroyed_) return;
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  for (SceneObject* o : subtree) o->destroyed_ = true;

  if (Transform* parent = object.transform_.parent_) {
    auto& siblings = parent->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), &object.transform_));
    object.transform_.parent_ = nullptr;
  } else {
    RemoveRoot(object);
  }

  for (SceneObject* o : subtree) o->activeInHierarchy_ = false;
  for (SceneObject* o : subtree) {
    ForEachBehaviour(*o, [this](Behaviour& b) {
      Sync(b);
      routines_.StopAll(b);
      CancelInvokes(b, {}, true);
    });
    ForEachBehaviour(*o, [](Behaviour& b) {
      if (b.awoken_) Guarded(b, "OnDestroy", [&b] { b.OnDestroy(); });
    });
  }

  for (SceneObject* o : subtree) {
    for (auto& c : o->components_)
      if (c->Alive()) detail::RetireSlot(c->slot_);
    detail::RetireSlot(o->transform_.slot_);
    detail::RetireSlot(o->slot_);
    const size_t index = o->index_;
    graveyard_.push_back(std::move(objects_[index]));
    if (index + 1 != objects_.size()) {
      objects_[index] = std::move(objects_.back());
      objects_[index]->index_ = index;
    }
    objects_.pop_back();
  }
}

void Engine::DestroyComponent(Component& component) {
  SceneObject& owner = component.Owner();
  if (auto* b = dynamic_cast<Behaviour*>(&component)) {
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
    graveyard_.push_back(std::move(*it));
    list.erase(it);
  }
}

void Engine::KeepAcrossLoads(SceneObject& object) {
  object.GetTransform().Root().Owner().kept_ = true;
}

bool Engine::IsKeptAcrossLoads(const SceneObject& object) const {
  const Transform* t = &object.GetTransform();
  while (t->Parent()) t = t->Parent();
  return t->Owner().kept_;
}

// ---------------------------------------------------------------------------
// Lookups

namespace {

SceneObject* FindIn(SceneObject& object, const std::function<bool(SceneObject&)>& match) {
  if (!object.ActiveInHierarchy()) return nullptr;
  if (match(object)) return &object;
  Transform& t = object.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i)
    if (SceneObject* found = FindIn(t.Child(i).Owner(), match)) return found;
  return nullptr;
}

void VisitAll(SceneObject& object, const std::function<void(SceneObject&)>& fn) {
  fn(object);
  Transform& t = object.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) VisitAll(t.Child(i).Owner(), fn);
}

}  // namespace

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
  for (SceneObject* root : std::vector<SceneObject*>(roots_)) VisitAll(*root, fn);
}

void Engine::ForEachObject(const std::function<void(Object&)>& fn) const {
  struct Context {
    const Engine* engine;
    const std::function<void(Object&)>* fn;
  } context{this, &fn};
  detail::ForEachLiveObject(
      [](Object& o, void* c) {
        auto* ctx = static_cast<Context*>(c);
        if (&o.GetEngine() == ctx->engine) (*ctx->fn)(o);
      },
      &context);
}

// ---------------------------------------------------------------------------
// Scenes and application events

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

void Engine::ApplicationPause(bool paused) {
  ForEachSceneObject([paused](SceneObject& o) {
    ForEachBehaviour(o, [paused](Behaviour& b) {
      if (b.onEnableRan_) Guarded(b, "OnApplicationPause", [&] { b.OnApplicationPause(paused); });
    });
  });
}

void Engine::ApplicationQuit() {
  ForEachSceneObject([](SceneObject& o) {
    ForEachBehaviour(o, [](Behaviour& b) {
      if (b.onEnableRan_) Guarded(b, "OnApplicationQuit", [&] { b.OnApplicationQuit(); });
    });
  });
}

// ---------------------------------------------------------------------------
// Timed calls

void Engine::AddInvoke(Behaviour& target, std::string_view handler, double delay, double period) {
  invokes_.push_back(
      {Ref<Behaviour>(target), &target, std::string(handler), time_.time + delay, period});
}

void Engine::CancelInvokes(const Behaviour& target, std::string_view handler, bool all) {
  for (auto& i : invokes_)
    if (i.key == &target && (all || i.handler == handler)) i.cancelled = true;
}

bool Engine::IsInvoking(const Behaviour& target, std::string_view handler) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invocation& i) {
    return !i.cancelled && i.target && i.key == &target &&
           (handler.empty() || i.handler == handler);
  });
}

void Engine::RunInvokes() {
  ++invokePass_;
  for (size_t i = 0, n = invokes_.size(); i < n; ++i) {
    Invocation& inv = invokes_[i];
    if (inv.cancelled) continue;
    Behaviour* target = inv.target.Get();
    if (!target) {
      inv.cancelled = true;
      continue;
    }
    if (time_.time + kTimeSlack < inv.due) continue;
    if (inv.period > 0)
      inv.due += inv.period;
    else
      inv.cancelled = true;
    bool found = true;
    Guarded(*target, "Invoke", [&] { found = CallHandler(*target, inv.handler); });
    if (!found) {
      Log::Error(
          "Invoke: " + std::string(target->ClassName()) + " has no handler '" + inv.handler + "'",
          Ref<Object>(target));
      inv.cancelled = true;
    }
  }
  --invokePass_;
}

}  // namespace engine
