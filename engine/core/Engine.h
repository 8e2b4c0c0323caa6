#pragma once
// One world: clocks, objects, scenes, routines, timed calls and the log. Fronts
// drive it one Step() per frame. One engine exists at a time; game code reaches
// it through the static facades (Time, Log) or Engine::Current().

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

struct EngineConfig {
  double fixedStep = 1.0 / 60.0;  // seconds a Step() advances by default
  // The shared generator's seed; without one it is seeded from the system.
  std::optional<uint32_t> seed;
};

// The frame steps that engine modules (input, animation, drawing) hook into.
// FrameStart runs first, right after the clocks advance (input, audio, expiries).
// PreRender runs after late update: cameras call their objects' OnPreRender there.
// GuiBegin runs right before the OnGUI calls, Draw right after them.
enum class FrameHook { FrameStart, Animation, PreRender, GuiBegin, Draw, EndOfFrame, Count };

// Per-engine state of an engine module (input, audio, drawing, settings...),
// made on first use by Engine::Service<T>() with the engine as argument and
// destroyed with the engine, after its objects.
class EngineService {
 public:
  virtual ~EngineService() = default;
};

// An engine module that keeps assets (the resource cache, run-time textures).
// When one of its assets is destroyed the engine asks for it back: the owner
// forgets it and hands it over, and the engine frees it with the frame's other
// destroyed objects.
class AssetOwner {
 public:
  // The object's ownership when this owner holds it, else null.
  virtual std::unique_ptr<Object> Release(Object& asset) = 0;

 protected:
  ~AssetOwner() = default;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* TryCurrent() { return current_; }
  static Engine& Current();

  // Runs one frame of the fixed step, or of dt seconds.
  void Step() { Step(config_.fixedStep); }
  void Step(double dt);
  int64_t FrameCount() const { return time_.frameCount; }
  TimeState& GetTime() { return time_; }
  // The wall clock and time zone. A frozen clock (tests) advances with real time.
  Clock& GetClock() { return clock_; }
  // The shared uniform generator; the engine itself never draws from it.
  UniformRandom& GetRandom() { return random_; }

  // Objects.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr, bool active = true);
  // Out of its parent and absent at once; memory is reclaimed at the end of the frame.
  void Destroy(Object& object);
  void Destroy(Ref<Object> object) {
    if (object) Destroy(*object);
  }
  // Also frees the memory at once when no frame is running.
  void DestroyNow(Object& object);
  // Ends a scene object and its subtree as Destroy does (behaviours disable and get their
  // OnDestroy, routines and timed calls end, refs to the objects and their components read
  // absent) but keeps the memory: the objects stay, inactive and at the scene root, under new
  // ids, and their behaviours wake, enable and start again, in creation order after every
  // existing one, as new ones would when the object is next activated. Pools of copies
  // (InstancePool) use it so that a copy made often costs no allocation.
  void Recycle(SceneObject& object);
  // Owners of assets register for as long as they live.
  void AddAssetOwner(AssetOwner& owner);
  void RemoveAssetOwner(AssetOwner& owner);
  // Keeps the object's root across scene loads.
  void KeepAcrossLoads(SceneObject& object);
  bool IsKeptAcrossLoads(const SceneObject& object) const;

  // Lookups over active objects, in hierarchy order.
  SceneObject* Find(std::string_view name) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  template <class T>
  T* FindComponent() const;
  template <class T>
  void FindComponents(std::vector<T*>& out) const;
  // Root objects in a stable order (active ones only unless asked).
  std::vector<SceneObject*> RootObjects(bool includeInactive = false) const;
  // Every live scene object (for debugging pages), in hierarchy order.
  void ForEachSceneObject(const std::function<void(SceneObject&)>& fn) const;
  // Every live object of this engine of any kind (components and assets too),
  // in no particular order.
  void ForEachObject(const std::function<void(Object&)>& fn) const;

  // Scenes. Loading destroys the objects that are not kept, builds the new
  // scene, then wakes its active objects one by one.
  using SceneBuilder = std::function<void(Engine&)>;
  void AddScene(std::string name, SceneBuilder builder);
  // Consulted for scenes not added by name: the content module's scene files.
  // It answers an empty builder when it has no such scene.
  using SceneProvider = SceneBuilder (*)(std::string_view name);
  static void SetSceneProvider(SceneProvider provider);
  bool LoadScene(std::string_view name);
  const std::string& SceneName() const { return sceneName_; }

  // Objects made between these calls stay inactive until the outermost end,
  // then wake one by one as a loaded scene does (instancing uses it, so a copy
  // wakes only once its fields are set).
  void BeginDeferredWake() { ++loading_; }
  void EndDeferredWake();

  // The application's pause and quit, from the front.
  void ApplicationPause(bool paused);
  void ApplicationQuit();

  // A hook added while a hook runs joins at the start of the next frame.
  void AddFrameHook(FrameHook hook, std::function<void()> fn);

  // The engine's one instance of the module, made on first use (a lookup by a
  // per-type index, not a search).
  template <class T>
  T& Service();

  LogHub& Logs() { return log_; }
  std::thread::id MainThread() const { return mainThread_; }
  detail::Scheduler& Routines() { return routines_; }

  // Class-wide state of the game registers a reset here; every engine runs the
  // resets when it is made and when it goes.
  static void AddResetHook(std::function<void()> reset);

  // Timed calls (see Behaviour::Invoke).
  void AddInvoke(Behaviour& target, std::string_view handler, double delay, double period);
  void CancelInvokes(const Behaviour& target, std::string_view handler, bool all);
  bool IsInvoking(const Behaviour& target, std::string_view handler) const;

 private:
  friend class SceneObject;
  friend class Behaviour;
  friend class Transform;

  struct Invocation {
    Ref<Behaviour> target;
    const Behaviour* key;
    std::string handler;
    double due;
    double period;  // < 0: once
    bool cancelled = false;
  };

  static void RunResetHooks();

  void RefreshActivity(SceneObject& object);
  void SetSubtreeActivity(SceneObject& object, bool active, std::vector<Ref<SceneObject>>& changed);
  void SyncObject(SceneObject& object);
  void Sync(Behaviour& behaviour);
  void DestroyObject(SceneObject& object);
  void DestroyComponent(Component& component);
  void Reclaim();
  void MergeFrameLists();
  static bool RunsBefore(const Behaviour* a, const Behaviour* b);
  void RunStarts();
  template <uint8_t Phase, class Call>
  void RunPhase(Call call, const char* step);
  void RunInvokes();
  void RunHooks(FrameHook hook);
  void RemoveRoot(SceneObject& object);

  static Engine* current_;
  static SceneProvider sceneProvider_;

  EngineConfig config_;
  TimeState time_;
  detail::FramePhase phase_ = detail::FramePhase::Outside;
  LogHub log_;
  Clock clock_;
  int64_t clockTicksSynced_ = 0;  // real time, in ticks, the clock has followed
  UniformRandom random_;
  std::thread::id mainThread_;
  detail::Scheduler routines_;

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
  // Lists of objects whose activity changed, one per nested RefreshActivity
  // (a wake may change another object's activity), kept between calls.
  std::deque<std::vector<Ref<SceneObject>>> activityScratch_;
  size_t activityDepth_ = 0;
  std::vector<std::unique_ptr<Object>> graveyard_;
  std::vector<SceneObject*> subtreeScratch_;  // the walk of Recycle and Destroy, kept
  std::vector<AssetOwner*> assetOwners_;

  // Behaviours that are (or were, until the next merge) active and enabled.
  // One list per frame step (update, late update, GUI): each holds only the
  // behaviours whose class has that step.
  std::vector<Behaviour*> frameLists_[3];
  std::vector<Behaviour*> incoming_;
  bool frameListDirty_ = false;
  bool frameListUnsorted_ = false;  // a listed behaviour got a new creation sequence
  std::vector<Behaviour*> startQueue_;
  std::vector<Behaviour*> starting_;
  uint64_t nextSequence_ = 1;

  // Kept in order of adding; a handler may add more while they run, so the run goes by index.
  // Cancelled ones leave at the end of the frame, and the list keeps its room for the next.
  std::vector<Invocation> invokes_;
  int invokePass_ = 0;

  std::vector<std::function<void()>> hooks_[size_t(FrameHook::Count)];
  std::vector<std::pair<FrameHook, std::function<void()>>> pendingHooks_;
  int runningHooks_ = 0;
  // Services in the order they were made, and by their type's index.
  std::vector<std::pair<uint32_t, std::unique_ptr<EngineService>>> services_;
  std::vector<EngineService*> serviceByIndex_;
  std::unordered_map<std::string, SceneBuilder> scenes_;

  std::string sceneName_;
  int loading_ = 0;
  std::vector<Ref<SceneObject>> pendingLoad_;
};

namespace detail {

// A small number per service type, given on its first use in the process.
uint32_t NextServiceIndex();
template <class T>
uint32_t ServiceIndex() {
  static const uint32_t index = NextServiceIndex();
  return index;
}

}  // namespace detail

template <class T>
T& Engine::Service() {
  static_assert(std::is_base_of_v<EngineService, T>);
  const uint32_t index = detail::ServiceIndex<T>();
  if (index < serviceByIndex_.size() && serviceByIndex_[index]) [[likely]]
    return static_cast<T&>(*serviceByIndex_[index]);
  // The constructor may make other services first.
  auto made = std::make_unique<T>(*this);
  T& ref = *made;
  if (serviceByIndex_.size() <= index) serviceByIndex_.resize(index + 1);
  serviceByIndex_[index] = &ref;
  services_.emplace_back(index, std::move(made));
  return ref;
}

template <class T>
void Engine::FindComponents(std::vector<T*>& out) const {
  for (SceneObject* root : roots_) root->GetComponentsInChildren(out, false);
}

template <class T>
T* Engine::FindComponent() const {
  for (SceneObject* root : roots_)
    if (T* found = root->GetComponentInChildren<T>(false)) return found;
  return nullptr;
}

}  // namespace engine
