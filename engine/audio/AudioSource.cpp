/*
 * Keeps the playback state of one clip: position, delay, and the playing and paused flags.
 * AudioService calls Advance once a frame while the source is enabled; the public calls only set
 * state for the next Advance to act on.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioService.h"
#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

// Frame times are floats: sums of them land a hair short of round lengths.
constexpr double kEndSlack = 1e-6;

}  // namespace

void AudioSource::SetClip(Ref<AudioClip> clip) {
  // Setting the same clip again leaves playback running.
  if (clip == clip_) return;
  Stop();
  clip_ = clip;
}

void AudioSource::Play() {
  if (!clip_) {
    Log::Warning("AudioSource.Play: no clip on " + Owner().Path(), Ref<Object>(this));
    Stop();
    return;
  }
  position_ = 0;
  delay_ = 0;
  playing_ = true;
  paused_ = false;
}

void AudioSource::PlayDelayed(float seconds) {
  Play();
  // Play clears the delay, so it is set afterwards, and only if there was a clip to start.
  if (playing_) delay_ = std::max(0.0f, seconds);
}

void AudioSource::Pause() {
  if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
  paused_ = false;
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  position_ = 0;
  delay_ = 0;
}

void AudioSource::SetTime(float seconds) {
  const double length = clip_ ? clip_->Length() : 0.0;
  position_ = std::clamp(double(seconds), 0.0, length);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::OnEnable() {
  GetEngine().Service<AudioService>().Add(*this);
  // Later enables carry on from the kept state instead of starting over.
  if (enabledOnce_) return;
  enabledOnce_ = true;
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  GetEngine().Service<AudioService>().Remove(*this);
}

void AudioSource::Advance(double seconds) {
  if (!playing_ || paused_) return;
  if (!clip_) {
    Stop();
    return;
  }
  if (delay_ > 0) {
    if (seconds < delay_) {
      delay_ -= seconds;
      return;
    }
    // Only the rest of the frame plays: a delay of 0.01 s in a 0.016 s frame leaves 0.006 s.
    seconds -= delay_;
    delay_ = 0;
  }
  position_ += seconds * std::max(0.0f, pitch_);
  const double length = clip_->Length();
  if (position_ + kEndSlack < length) return;
  if (loop_ && length > 0) {
    // Keeps the overshoot: at 4.5 s in a 2 s clip, two lengths come off and 0.5 remains. A
    // position just short of the end comes out slightly negative, hence the max.
    position_ = std::max(0.0, position_ - length * std::floor((position_ + kEndSlack) / length));
  } else if (loop_) {
    // A looped clip of length 0 keeps playing at 0, without a division by zero.
    position_ = 0;
  } else {
    Stop();
  }
}

void AudioSource::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_Clip", clip_);
  v.Field("m_Volume", volume_);
  v.Field("m_Pitch", pitch_);
  v.Field("m_Loop", loop_);
  v.Field("m_Mute", mute_);
  v.Field("m_PlayOnAwake", playOnAwake_);
  // The visitor writes the member directly, past the clamp in SetVolume.
  volume_ = std::clamp(volume_, 0.0f, 1.0f);
}

ENGINE_REGISTER(AudioSource);

}  // namespace engine
