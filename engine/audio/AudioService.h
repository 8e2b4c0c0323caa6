#pragma once
// Per-engine audio: the sources that are switched on, moved on once a frame.
// Its hook runs in the engine's Input step, after the input service's (it
// makes that service first), so game code sees this frame's positions from
// the frame's first update on.

#include <span>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class AudioSource;

class AudioService : public EngineService {
 public:
  explicit AudioService(Engine& engine);

  // Sources whose object is active and whose component is enabled.
  std::span<const Ref<AudioSource>> Sources() const { return sources_; }

 private:
  friend class AudioSource;
  void Add(AudioSource& source);
  void Remove(AudioSource& source);
  void Advance();

  Engine& engine_;
  std::vector<Ref<AudioSource>> sources_;
};

}  // namespace engine
