// The application's pause and quit, passed to every live behaviour.
#include "engine/core/Engine.h"
#include "engine/core/EngineInternal.h"

namespace engine {

// Only a behaviour between its OnEnable and its OnDisable gets the call. The flag is read just
// before each call, so one that an earlier handler disabled is skipped.
void Engine::ApplicationPause(bool paused) {
  ForEachSceneObject([paused](SceneObject& o) {
    detail::ForEachBehaviour(o, [paused](Behaviour& b) {
      if (b.onEnableRan_) Guarded(b, "OnApplicationPause", [&] { b.OnApplicationPause(paused); });
    });
  });
}

// Nothing is disabled or destroyed here.
void Engine::ApplicationQuit() {
  ForEachSceneObject([](SceneObject& o) {
    detail::ForEachBehaviour(o, [](Behaviour& b) {
      if (b.onEnableRan_) Guarded(b, "OnApplicationQuit", [&] { b.OnApplicationQuit(); });
    });
  });
}

}  // namespace engine
