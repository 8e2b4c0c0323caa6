#pragma once
// A particle emitter. Headless it only counts: emitted particles stay until
// cleared. Playing starts on the first wake when asked and then follows Play
// and Stop only; switching the object off and on leaves it as it was.

#include "engine/core/Behaviour.h"

namespace engine {

class ParticleSystem : public Behaviour {
 public:
  void Awake() override;

  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  void Play() { playing_ = true; }
  // Stops emitting; the particles already out stay.
  void Stop() { playing_ = false; }
  void Clear() { count_ = 0; }
  // Sends out count particles at once, playing or not.
  void Emit(int count);
  bool IsPlaying() const { return playing_; }
  int ParticleCount() const { return count_; }

  bool EmissionEnabled() const { return emission_; }
  void SetEmissionEnabled(bool enabled) { emission_ = enabled; }

  void Fields(FieldVisitor& v) override;

 private:
  bool playOnAwake_ = true;
  bool emission_ = true;
  bool playing_ = false;
  int count_ = 0;
};

}  // namespace engine
