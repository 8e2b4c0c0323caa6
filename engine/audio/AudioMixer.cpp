/*
 * Adds up the playing sources into one stereo buffer per call, resampling each clip to the output
 * rate by taking the nearest earlier frame. Positions are only read here: each call starts from
 * source.Time(), so the sources must be moved on between calls for the sound to progress.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"

namespace engine {
namespace {

// Adds one source's stretch, starting at its playback position; answers the
// sample frames it gave.
int64_t AddSource(const AudioSource& source, int rate, std::span<float> out) {
  const AudioClip& clip = *source.Clip();
  const std::span<const float> samples = clip.Samples();
  const int channels = clip.Channels();
  const int64_t frames = clip.SampleFrames();
  if (frames <= 0 || channels <= 0 || clip.Frequency() <= 0) return 0;
  // Clip frames per output frame: a 44100 Hz clip at pitch 1 and a rate of 48000 steps by 0.91875.
  const double step = double(std::max(source.Pitch(), 0.0f)) * clip.Frequency() / rate;
  if (step <= 0) return 0;
  const float volume = std::clamp(source.Volume(), 0.0f, 1.0f);
  double at = double(source.Time()) * clip.Frequency();
  int64_t given = 0;
  const size_t count = out.size() / AudioMixer::kChannels;
  for (size_t i = 0; i < count; ++i, at += step) {
    if (at >= double(frames)) {
      if (!source.Loop()) break;
      at = std::fmod(at, double(frames));
    }
    const size_t frame = size_t(at);
    const float* s = &samples[frame * size_t(channels)];
    const float left = s[0], right = channels > 1 ? s[1] : s[0];
    out[i * 2] += left * volume;
    out[i * 2 + 1] += right * volume;
    ++given;
  }
  return given;
}

}  // namespace

void AudioMixer::Mix(std::span<const Ref<AudioSource>> sources, double seconds,
                     std::vector<float>& out) {
  // At 48000 Hz, 0.01001 s wants 480.48 frames: 480 are mixed and 0.48 is kept, so the third such
  // call gives 481.
  const double wanted = std::max(seconds, 0.0) * rate_ + carry_;
  const int64_t frames = int64_t(wanted);
  carry_ = wanted - double(frames);
  out.assign(size_t(frames) * kChannels, 0.0f);
  for (const Ref<AudioSource>& ref : sources) {
    const AudioSource* source = ref.Get();
    if (!source || !source->IsPlaying() || source->Mute() || source->Waiting() || !source->Clip())
      continue;
    voiceFrames_ += AddSource(*source, rate_, out);
  }
  for (float& s : out) {
    // Clamped after all sources are summed, so the peak never reads above 1.
    s = std::clamp(s, -1.0f, 1.0f);
    peak_ = std::max(peak_, std::abs(s));
  }
  outputFrames_ += frames;
}

}  // namespace engine
