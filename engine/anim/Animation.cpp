/*
 * Keeps one play at a time as unwrapped seconds in time_, moved forward by the frame's delta times
 * the clip's speed. Advance stores the new time, writes the curves at the wrapped clip time, fires
 * the events crossed and only then ends a one-shot. Sampling and event handlers can run code that
 * calls back into Play, Stop or Rewind, so these raise playSerial_, and an advance in progress
 * gives up once the number differs from the one it noted.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationService.h"
#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Handlers.h"

namespace engine {

ENGINE_REGISTER(Animation);

namespace {

bool Clamps(WrapMode wrap) {
  return wrap != WrapMode::Loop && wrap != WrapMode::PingPong;
}

// Clip time of a play time.
float ClipTime(WrapMode wrap, double length, double t) {
  // Without this a looping clip of no length would reach fmod with a zero divisor and get NaN.
  if (length <= 0) return 0.0f;
  if (Clamps(wrap)) return float(std::clamp(t, 0.0, length));
  if (wrap == WrapMode::Loop) return float(std::fmod(t, length));
  // One period is there and back: with length 2, t = 3 gives m = 3 and a clip time of 4 - 3 = 1.
  const double m = std::fmod(t, 2 * length);
  return float(m <= length ? m : 2 * length - m);
}

}  // namespace

void Animation::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_Clip", clip_);
  v.Field("m_Clips", clips_);
  v.Field("m_PlayAutomatically", playAutomatically_);
  v.Field("m_WrapMode", wrapMode_);
}

void Animation::Awake() {
  Engine::Current().Service<AnimationService>().Add(*this);
}

void Animation::OnEnable() {
  // Each enabling restarts the default clip from 0. Testing clip_ first avoids the warning Play
  // logs when there is none.
  if (playAutomatically_ && clip_) Play();
}

void Animation::AddClip(Ref<AnimationClip> clip) {
  if (!clip) return;
  for (auto& c : clips_)
    if (c && c->Name() == clip->Name()) {
      // current_ is left alone, so a play under way does not switch to the new clip.
      c = clip;
      return;
    }
  clips_.push_back(clip);
}

AnimationClip* Animation::GetClip(std::string_view name) const {
  for (auto& c : clips_)
    if (c && c->Name() == name) return c.Get();
  if (clip_ && clip_->Name() == name) return clip_.Get();
  return nullptr;
}

bool Animation::Play(std::string_view name, WrapMode wrap) {
  AnimationClip* clip = name.empty() ? clip_.Get() : GetClip(name);
  if (!clip) {
    Log::Warning(name.empty()
                     ? "Animation on " + Owner().Path() + " has no default clip"
                     : "Animation on " + Owner().Path() + " has no clip named " + std::string(name),
                 Ref<Object>(this));
    return false;
  }
  current_ = clip;
  playWrap_ = wrap;
  time_ = 0;
  playing_ = true;
  // Makes events at time 0 due in the next advance, whose window otherwise leaves out its start.
  fromStart_ = true;
  ++playSerial_;
  return true;
}

// current_ stays set and nothing is sampled, so the object keeps the pose last written.
void Animation::Stop() {
  playing_ = false;
  time_ = 0;
  ++playSerial_;
}

void Animation::Stop(std::string_view name) {
  if (IsPlaying(name)) Stop();
}

void Animation::Rewind(std::string_view name) {
  if (!IsPlaying() || (!name.empty() && current_->Name() != name)) return;
  time_ = 0;
  fromStart_ = true;
  ++playSerial_;
}

bool Animation::IsPlaying(std::string_view name) const {
  return IsPlaying() && current_->Name() == name;
}

void Animation::SetSpeed(std::string_view name, float speed) {
  if (!GetClip(name)) {
    Log::Warning("Animation on " + Owner().Path() + " has no clip named " + std::string(name),
                 Ref<Object>(this));
    return;
  }
  // Written as a negation so that NaN becomes 0 too.
  if (!(speed >= 0)) speed = 0;
  for (auto& [clip, s] : speeds_)
    if (clip == name) {
      s = speed;
      return;
    }
  speeds_.emplace_back(std::string(name), speed);
}

float Animation::Speed(std::string_view name) const {
  for (auto& [clip, s] : speeds_)
    if (clip == name) return s;
  return 1.0f;
}

bool Animation::Sample(std::string_view name, float time) {
  AnimationClip* clip = name.empty() ? clip_.Get() : GetClip(name);
  if (!clip) {
    Log::Warning("Animation on " + Owner().Path() + " has no clip named " + std::string(name),
                 Ref<Object>(this));
    return false;
  }
  // The time is used as given, without wrapping; the current play does not move and no events
  // fire.
  clip->Sample(Owner(), time);
  return true;
}

WrapMode Animation::EffectiveWrap() const {
  // The first mode that is not Default wins: this play's, then the component's, then the clip's.
  for (WrapMode w : {playWrap_, wrapMode_, current_ ? current_->GetWrapMode() : WrapMode::Default})
    if (w != WrapMode::Default) return w;
  return WrapMode::Once;
}

bool Animation::StillRunning(uint64_t serial) const {
  return Alive() && playSerial_ == serial && playing_ && IsActiveAndEnabled();
}

void Animation::Advance(float deltaTime) {
  if (!IsPlaying()) return;
  const double step = double(deltaTime) * Speed(current_->Name());
  if (step <= 0) return;  // paused time or speed 0 freezes the clip

  const Ref<AnimationClip> clip = current_;
  const WrapMode wrap = EffectiveWrap();
  const double length = clip->Length();
  const double from = time_;
  double to = from + step;
  bool finished = false;
  // A clip without length comes here in any mode, which keeps it out of the divisions by length.
  // At the end Once finishes, while Clamp and ClampForever hold the last pose and still count as
  // playing.
  if (Clamps(wrap) || length <= 0) {
    if (to >= length) {
      to = length;
      finished = wrap == WrapMode::Once || wrap == WrapMode::Default;
    }
  }
  // Stored before sampling, because switching objects there may call Play or Rewind; a later write
  // would undo their reset to 0.
  time_ = to;
  const bool inclusive = fromStart_;
  fromStart_ = false;
  const uint64_t serial = playSerial_;

  clip->Sample(Owner(), ClipTime(wrap, length, to));
  if (!StillRunning(serial) || !clip) return;
  if (!FireEvents(clip, wrap, from, to, inclusive, serial)) return;
  // Comes after the events, so handlers still see the clip playing, and a Play made by the last
  // one is not cancelled.
  if (finished) playing_ = false;
}

bool Animation::FireEvents(const Ref<AnimationClip>& clip, WrapMode wrap, double from, double to,
                           bool inclusive, uint64_t serial) {
  // Events are placed on the play's time line: a looping clip repeats them
  // every length, a ping-pong one mirrors every other pass.
  const std::vector<AnimationEvent> events = clip->Events();
  // The list is a copy, since a handler may add events to the clip while the loops run.
  if (events.empty()) return true;
  // The half-open window fires an event on a frame boundary once: one at 1.0 is due in (0.9, 1.0]
  // but not in (1.0, 1.1].
  auto due = [&](double at) { return (at > from || (inclusive && at >= from)) && at <= to; };
  auto fire = [&](const AnimationEvent& e) {
    FireEvent(clip, e);
    return StillRunning(serial) && clip;
  };

  const double length = clip->Length();
  if (Clamps(wrap) || length <= 0) {
    for (const AnimationEvent& e : events)
      if (e.time <= length && due(e.time) && !fire(e)) return false;
    return true;
  }

  // Looping with length 2, a step from 1.9 to 2.1 touches passes 0 and 1; an event at 0.05 is due
  // in pass 1, at 2.05.
  const auto first = int64_t(std::floor(from / length));
  const auto last = int64_t(std::floor(to / length));
  for (int64_t pass = first; pass <= last; ++pass) {
    const double base = double(pass) * length;
    const bool backward = wrap == WrapMode::PingPong && pass % 2 != 0;
    for (size_t i = 0; i < events.size(); ++i) {
      // A backward pass meets the latest event first, so reading the sorted list from its end
      // keeps the calls in time order.
      const AnimationEvent& e = events[backward ? events.size() - 1 - i : i];
      if (e.time < 0 || e.time > length) continue;
      if (wrap == WrapMode::PingPong) {
        // The turning points are touched once.
        if (backward && e.time == float(length)) continue;
        if (!backward && pass > 0 && e.time == 0) continue;
      }
      // For a ping-pong clip of length 2, an event at 0.5 falls in pass 1 at 2 + 1.5 = 3.5.
      const double at = base + (backward ? length - e.time : e.time);
      if (due(at) && !fire(e)) return false;
    }
  }
  return true;
}

void Animation::FireEvent(const Ref<AnimationClip>& clip, const AnimationEvent& event) {
  AnimationEventArgs args(event, clip);
  SceneObject& owner = Owner();
  // Gathered as Refs before any call, since a handler may add, remove or destroy components; those
  // gone by their turn are skipped.
  std::vector<Ref<Behaviour>> targets;
  for (size_t i = 0; i < owner.ComponentCount(); ++i)
    if (auto* b = AsBehaviour(owner.ComponentAt(i))) targets.emplace_back(b);
  bool handled = false;
  // The call stands on the right of |=, so later behaviours are called even after one has handled
  // the event.
  for (auto& target : targets)
    if (Behaviour* b = target.Get())
      Guarded(*b, "AnimationEvent", [&] { handled |= CallHandler(*b, event.handler, &args); });
  if (!handled && Alive() && clip)
    Log::Warning("Animation event " + event.handler + " of clip " + clip->Name() + " on " +
                     owner.Path() + " has no handler",
                 Ref<Object>(this));
}

}  // namespace engine
