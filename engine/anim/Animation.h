#pragma once
// Plays one AnimationClip at a time on its object. The AnimationService
// advances it once per frame by the frame's game delta times the clip's speed:
// the curves are sampled, then the events crossed in that frame fire in time
// order on every behaviour of the object, then a finished one-shot stops.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

// What an event handler receives.
class AnimationEventArgs : public Object {
 public:
  AnimationEventArgs(const AnimationEvent& event, Ref<AnimationClip> clip)
      : floatArgument(event.floatArgument),
        intArgument(event.intArgument),
        stringArgument(event.stringArgument),
        time(event.time),
        clip(clip) {}

  float floatArgument;
  int32_t intArgument;
  std::string stringArgument;
  float time;  // of the event, in the clip
  Ref<AnimationClip> clip;
};

class Animation : public Behaviour {
 public:
  void Awake() override;
  void OnEnable() override;

  // The clip played automatically and by Play() without a name.
  Ref<AnimationClip> DefaultClip() const { return clip_; }
  void SetDefaultClip(Ref<AnimationClip> clip) { clip_ = clip; }
  // Adds a clip, replacing one of the same name.
  void AddClip(Ref<AnimationClip> clip);
  // A clip by name among the listed ones and the default clip; null when absent.
  AnimationClip* GetClip(std::string_view name) const;

  bool PlayAutomatically() const { return playAutomatically_; }
  void SetPlayAutomatically(bool play) { playAutomatically_ = play; }
  // Overrides the clips' own wrap mode unless Default.
  WrapMode GetWrapMode() const { return wrapMode_; }
  void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }

  // Plays the named clip (the default clip for an empty name) from its start,
  // replacing whatever plays; false for an unknown name.
  bool Play(std::string_view name = {}) { return Play(name, WrapMode::Default); }
  // The same with a wrap mode for this play only (Default: the usual one).
  bool Play(std::string_view name, WrapMode wrap);
  void Stop();
  // Stops only when that clip is the one playing.
  void Stop(std::string_view name);
  // Moves the named clip back to its start when it plays.
  void Rewind(std::string_view name = {});

  bool IsPlaying() const { return playing_ && current_; }
  bool IsPlaying(std::string_view name) const;
  // The playing clip (also the last played one after it stopped).
  Ref<AnimationClip> CurrentClip() const { return current_; }
  // Seconds into the current play, before wrapping.
  float PlayTime() const { return float(time_); }

  // Per-clip playback speed (1 unless set); negative speeds are taken as 0.
  void SetSpeed(std::string_view name, float speed);
  float Speed(std::string_view name) const;

  // Writes the named clip's curves at time onto this object; false for an
  // unknown name.
  bool Sample(std::string_view name, float time);

  void Fields(FieldVisitor& v) override;

 private:
  friend class AnimationService;

  void Advance(float deltaTime);
  WrapMode EffectiveWrap() const;
  // Fires the events in (from, to], or [from, to] right after a start; false
  // when an event handler ended this play or hid the object.
  bool FireEvents(const Ref<AnimationClip>& clip, WrapMode wrap, double from, double to,
                  bool inclusive, uint64_t serial);
  void FireEvent(const Ref<AnimationClip>& clip, const AnimationEvent& event);
  // Nothing since the frame's advance began has stopped, replaced or hidden it.
  bool StillRunning(uint64_t serial) const;

  Ref<AnimationClip> clip_;
  std::vector<Ref<AnimationClip>> clips_;
  bool playAutomatically_ = true;
  WrapMode wrapMode_ = WrapMode::Default;

  std::vector<std::pair<std::string, float>> speeds_;
  Ref<AnimationClip> current_;
  WrapMode playWrap_ = WrapMode::Default;
  double time_ = 0;
  bool playing_ = false;
  bool fromStart_ = false;   // events at the start time are still due
  uint64_t playSerial_ = 0;  // moves on with every Play, Stop and Rewind
};

}  // namespace engine
