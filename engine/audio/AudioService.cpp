/*
 * Holds the enabled sources and moves each on once a frame by unscaled time. AudioSource enters
 * and leaves the list from its OnEnable and OnDisable.
 */
#include "engine/audio/AudioService.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/input/InputService.h"

namespace engine {

AudioService::AudioService(Engine& engine) : engine_(engine) {
  engine_.Service<InputService>();  // its hook goes first
  engine_.AddFrameHook(FrameHook::FrameStart, [this] { Advance(); });
}

void AudioService::Add(AudioSource& source) {
  if (std::none_of(sources_.begin(), sources_.end(), [&](auto& s) { return s.Is(&source); }))
    sources_.emplace_back(source);
}

void AudioService::Remove(AudioSource& source) {
  std::erase_if(sources_, [&](const Ref<AudioSource>& s) { return s.Is(&source); });
}

void AudioService::Advance() {
  // References to sources that are gone test false and must go before the loop below dereferences
  // them.
  std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
  const double dt = engine_.GetTime().unscaledDeltaTime;
  for (const Ref<AudioSource>& source : sources_) source->Advance(dt);
}

}  // namespace engine
