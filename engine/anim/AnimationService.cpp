#include "engine/anim/AnimationService.h"

#include <algorithm>

#include "engine/anim/Animation.h"

namespace engine {

AnimationService::AnimationService(Engine& engine) : engine_(engine) {
  engine.AddFrameHook(FrameHook::Animation, [this] { AdvanceAll(); });
}

void AnimationService::Add(Animation& animation) {
  // Copies that wake again replace the ones that left; a list that fills gets room for a scene's
  // worth at once rather than growing one step at a time.
  if (animations_.size() == animations_.capacity())
    animations_.reserve(std::max(kFirstRoom, 2 * animations_.size()));
  animations_.emplace_back(animation);
}

void AnimationService::AdvanceAll() {
  std::erase_if(animations_, [](const Ref<Animation>& a) { return !a; });
  const float delta = engine_.GetTime().deltaTime;
  // Animations woken by an event join in the next frame.
  for (size_t i = 0, n = animations_.size(); i < n; ++i) {
    Animation* a = animations_[i].Get();
    if (a && a->IsActiveAndEnabled()) a->Advance(delta);
  }
}

}  // namespace engine
