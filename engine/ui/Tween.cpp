#include "engine/ui/Tween.h"

#include <cmath>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/UIService.h"

namespace engine {

Tween::Tween() : curve_(AnimationCurve::Linear(0, 0, 1, 1)) {}

Tween* Tween::Current() {
  return Engine::Current().Service<UIService>().CurrentTween();
}

void Tween::Awake() {
  if (!runOnWake_) SetEnabled(false);
}

void Tween::Update() {
  if (finished_) {
    // Switched on again after its end: it stays there and does not end twice.
    SetEnabled(false);
    return;
  }
  float dt = ignoreTimeScale_ ? Time::UnscaledDeltaTime() : Time::DeltaTime();
  if (!delayStarted_) {
    delayStarted_ = true;
    delayLeft_ = delay_;
  }
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return;
    dt = -delayLeft_;
    delayLeft_ = 0;
  }
  const float step = duration_ > 0 ? dt / duration_ : 1.0f;
  factor_ += forward_ ? step : -step;

  switch (style_) {
    case TweenStyle::Loop:
      if (factor_ > 1 || factor_ < 0) factor_ -= std::floor(factor_);
      break;
    case TweenStyle::PingPong:
      // Bounces off either end, possibly more than once in a long frame.
      while (factor_ > 1 || factor_ < 0) {
        if (factor_ > 1) {
          factor_ = 2 - factor_;
          forward_ = false;
        } else {
          factor_ = -factor_;
          forward_ = true;
        }
      }
      break;
    case TweenStyle::Once:
      if ((forward_ && factor_ >= 1) || (!forward_ && factor_ <= 0)) {
        factor_ = forward_ ? 1.0f : 0.0f;
        Sample(factor_);
        Finish();
        return;
      }
      break;
  }
  Sample(factor_);
}

void Tween::Finish() {
  finished_ = true;
  SetEnabled(false);
  UIService& ui = Engine::Current().Service<UIService>();
  Ref<Tween> before = ui.SwapCurrentTween(Ref<Tween>(this));
  onFinished_.Invoke(this);
  ui.SwapCurrentTween(before);
}

void Tween::ResetToBeginning() {
  finished_ = false;
  delayStarted_ = false;
  Sample(forward_ ? 0.0f : 1.0f);
}

void Tween::Play(bool forward) {
  if (forward != forward_) finished_ = false;  // the other end is yet to reach
  forward_ = forward;
  // Reversing one that has not moved plays it from the end.
  if (!forward && factor_ <= 0 && !finished_) factor_ = 1;
  SetEnabled(true);
}

void Tween::Sample(float factor) {
  factor_ = Mathf::Clamp01(factor);
  Apply(curve_.Length() ? curve_.Evaluate(factor_) : factor_);
}

void Tween::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  // Read before the component has an object, so applied when it wakes.
  if (HasWoken()) runOnWake_ = Enabled();
  v.Field("m_Enabled", runOnWake_);
  if (HasWoken() && runOnWake_ != Enabled()) SetEnabled(runOnWake_);
  v.Field("m_Style", style_);
  v.Field("m_Curve", curve_);
  v.Field("m_Duration", duration_);
  v.Field("m_Delay", delay_);
  v.Field("m_IgnoreTimeScale", ignoreTimeScale_);
  v.Field("m_Group", group_);
  v.Field("m_OnFinished", onFinished_.Entries());
}

}  // namespace engine
