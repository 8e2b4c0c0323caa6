#pragma once
// The base of the UI tweens: a value moved from `from` to `to` over a
// duration, after a delay, shaped by a curve. Its enabled flag is its running
// flag: it advances only while enabled on an active object, by game time or,
// when it ignores the time scale, by unscaled time.
//
// Once plays to the end of its current direction (the start when reversed),
// then switches itself off and calls its end listeners, once: switching it off
// never fires them, and switching a finished tween on again does not finish it
// again until it is reset or played the other way. Loop and PingPong never end.
// During its end listeners Tween::Current() is the tween; a listener may hide
// the tween's object, start the next tween or start a routine.
//
// End listeners bound in scenes are handler records; a handler may take the
// tween as its argument (`void PlayNext(Tween&)`). In scenes "m_Enabled":
// false keeps a tween from running until something plays it.

#include <vector>

#include "engine/content/Enum.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/UIHandler.h"

namespace engine {

enum class TweenStyle { Once, Loop, PingPong };

class Tween : public Behaviour {
 public:
  void Awake() override;
  void Update() override;

  // The tween signalling its end, or null.
  static Tween* Current();

  TweenStyle Style() const { return style_; }
  void SetStyle(TweenStyle style) { style_ = style; }
  float Duration() const { return duration_; }
  void SetDuration(float seconds) { duration_ = seconds < 0 ? 0 : seconds; }
  float Delay() const { return delay_; }
  void SetDelay(float seconds) { delay_ = seconds < 0 ? 0 : seconds; }
  const AnimationCurve& Curve() const { return curve_; }
  void SetCurve(AnimationCurve curve) { curve_ = std::move(curve); }
  bool IgnoreTimeScale() const { return ignoreTimeScale_; }
  void SetIgnoreTimeScale(bool ignore) { ignoreTimeScale_ = ignore; }
  // Tweens of one object can be told apart by group.
  int Group() const { return group_; }
  void SetGroup(int group) { group_ = group; }

  // 0 at `from`, 1 at `to` (before the curve).
  float Factor() const { return factor_; }
  bool IsForward() const { return forward_; }
  // It reached its end and has not been reset or turned since.
  bool IsFinished() const { return finished_; }

  // Back to the start of its current direction, delay included, and shows
  // it; the running flag stays as it is.
  void ResetToBeginning();
  void PlayForward() { Play(true); }
  // Plays back towards `from`, from where it is (from the end when it has not moved).
  void PlayReverse() { Play(false); }
  // Turns to the direction and runs.
  void Play(bool forward);
  // Jumps to a factor and shows it.
  void Sample(float factor);

  // End listeners. Adding and setting answer an id that RemoveOnFinished takes.
  int AddOnFinished(UIHandler handler) { return onFinished_.Append(std::move(handler)); }
  int AddOnFinished(std::function<void()> fn) { return onFinished_.Append(std::move(fn)); }
  bool RemoveOnFinished(int id) { return onFinished_.Remove(id); }
  bool RemoveOnFinished(const UIHandler& handler) { return onFinished_.Remove(handler); }
  void ClearOnFinished() { onFinished_.Clear(); }
  // Leaves exactly this listener.
  int SetOnFinished(UIHandler handler) { return onFinished_.ReplaceWith(std::move(handler)); }
  int SetOnFinished(std::function<void()> fn) { return onFinished_.ReplaceWith(std::move(fn)); }
  const UIHandlerList& OnFinished() const { return onFinished_; }

  // The object's tweens of the type (every tween for Tween), in component order.
  template <class T>
  static std::vector<T*> FindAll(const SceneObject& object) {
    std::vector<T*> out;
    object.GetComponents(out);
    return out;
  }
  // The object's first tween of the type in the group, or null.
  template <class T>
  static T* Find(const SceneObject& object, int group) {
    for (T* t : FindAll<T>(object))
      if (t->Group() == group) return t;
    return nullptr;
  }

  void Fields(FieldVisitor& v) override;

 protected:
  Tween();
  // Shows the value at the curve's output (0 at from, 1 at to; may overshoot).
  virtual void Apply(float value) = 0;

 private:
  void Finish();

  TweenStyle style_ = TweenStyle::Once;
  AnimationCurve curve_;
  float duration_ = 1;
  float delay_ = 0;
  bool ignoreTimeScale_ = true;
  int group_ = 0;
  UIHandlerList onFinished_;

  float factor_ = 0;
  float delayLeft_ = 0;
  bool forward_ = true;
  bool finished_ = false;
  bool delayStarted_ = false;
  bool runOnWake_ = true;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::TweenStyle, {engine::TweenStyle::Once, "Once"},
                  {engine::TweenStyle::Loop, "Loop"}, {engine::TweenStyle::PingPong, "PingPong"});
