#pragma once
// Per-engine list of the Animation components, advanced in the animation step
// of every frame.

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

class Animation;

class AnimationService : public EngineService {
 public:
  explicit AnimationService(Engine& engine);

  // Animations join when they first wake and leave when destroyed.
  void Add(Animation& animation);

 private:
  void AdvanceAll();

  static constexpr size_t kFirstRoom = 64;

  Engine& engine_;
  std::vector<Ref<Animation>> animations_;
};

}  // namespace engine
