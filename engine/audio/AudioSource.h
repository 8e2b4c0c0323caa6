#pragma once
// Plays a clip. Playback moves on by real frame time times the pitch (the time
// scale does not touch audio), once at the start of every frame, so a source
// started during a frame reads position 0 until the next frame. Many sources
// may sit on one object.
//
// A source only moves on while its object is active and the component is
// enabled; switched off it keeps its position and state and carries on from
// there when switched back on.

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  const Ref<AudioClip>& Clip() const { return clip_; }
  // A different clip (or none) stops the source.
  void SetClip(Ref<AudioClip> clip);

  // Plays from the start, dropping whatever was playing. Without a clip it
  // logs a warning and stays stopped.
  void Play();
  // Plays from the start once the delay (in real seconds) has passed; counts
  // as playing while it waits.
  void PlayDelayed(float seconds);
  void Pause();
  void UnPause();
  // Back to position 0, not playing.
  void Stop();
  // False while paused and once a one-shot has reached its end.
  bool IsPlaying() const { return playing_ && !paused_; }
  bool IsPaused() const { return playing_ && paused_; }
  // Playing, but still within the delay of PlayDelayed.
  bool Waiting() const { return playing_ && delay_ > 0; }

  // The playback position in seconds, within [0, length].
  float Time() const { return float(position_); }
  void SetTime(float seconds);

  // 0..1, applied at once.
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  // Playback speed; values below 0 count as 0.
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch) { pitch_ = pitch; }
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool Mute() const { return mute_; }
  void SetMute(bool mute) { mute_ = mute; }
  // Plays the clip when the component is enabled the first time.
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  void OnEnable() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;

 private:
  friend class AudioService;
  // One frame of playback, `seconds` of unscaled time.
  void Advance(double seconds);

  Ref<AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;

  double position_ = 0;
  double delay_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  bool enabledOnce_ = false;
};

}  // namespace engine
