#pragma once
// A sound: its name, length and format, and its samples when they were
// shipped. Clips made from metadata alone have a length but no samples.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/content/Asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  AudioClip() = default;

  // A clip with no samples. The name is reduced to the bare file name
  // ("Sounds/coin.wav" -> "coin"), as for FromWav.
  static std::unique_ptr<AudioClip> Make(std::string_view name, float seconds);
  // Decodes a PCM WAV file (8 or 16 bits, mono or stereo); malformed input
  // logs an error and answers nothing.
  static std::unique_ptr<AudioClip> FromWav(std::span<const uint8_t> bytes, std::string_view name);

  float Length() const { return length_; }
  // 0 when not known (clips made from metadata).
  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  // Interleaved by channel, in [-1, 1]; empty when none were shipped.
  std::span<const float> Samples() const { return samples_; }
  // Samples per channel.
  int64_t SampleFrames() const { return channels_ ? int64_t(samples_.size()) / channels_ : 0; }

  void Fields(FieldVisitor& v) override;

 private:
  float length_ = 0;
  int channels_ = 0;
  int frequency_ = 0;
  std::vector<float> samples_;
};

}  // namespace engine
