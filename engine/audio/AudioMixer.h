#pragma once
// Mixes the engine's playing audio sources into interleaved stereo samples,
// for a window's sound device. Each call mixes the stretch of output that one
// frame lasts, from every source's playback position on, at its volume and
// pitch, wrapping looped clips; paused, muted, waiting and sample-less sources
// add nothing. The output buffer keeps its storage, so a warm frame allocates
// nothing.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class AudioSource;

class AudioMixer {
 public:
  static constexpr int kChannels = 2;

  explicit AudioMixer(int rate = 48000) : rate_(rate > 0 ? rate : 48000) {}

  int Rate() const { return rate_; }
  // Mixes `seconds` of output into `out` (interleaved left, right, in [-1, 1]);
  // fractions of a sample frame carry over to the next call.
  void Mix(std::span<const Ref<AudioSource>> sources, double seconds, std::vector<float>& out);

  // Since the mixer was made (or the counts reset): sample frames of the output, sample frames the
  // sources gave (one source playing one second at 48 kHz gives 48000), and
  // the loudest output sample.
  int64_t OutputFrames() const { return outputFrames_; }
  int64_t VoiceFrames() const { return voiceFrames_; }
  float Peak() const { return peak_; }
  // Starts the three counts again.
  void ResetCounts() {
    outputFrames_ = voiceFrames_ = 0;
    peak_ = 0;
  }

 private:
  int rate_;
  double carry_ = 0;
  int64_t outputFrames_ = 0;
  int64_t voiceFrames_ = 0;
  float peak_ = 0;
};

}  // namespace engine
