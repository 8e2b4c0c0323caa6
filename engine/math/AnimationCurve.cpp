/*
 * Keeps keys sorted by time and evaluates the curve between them. Evaluate settles the empty and
 * one-key cases, WrapTime then either maps the time into the key range or supplies a held end
 * value, and EvaluateInside finds the surrounding pair and blends it. The binary searches in
 * AddKey and EvaluateInside rely on the sorted order, so a change to a key's time has to go
 * through SetKeys, AddKey or MoveKey.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

struct WrapModeEntry {
  WrapMode mode;
  std::string_view name;
};

// Names in lookup order; Clamp shares Once's value, so Once comes first and names it.
constexpr WrapModeEntry kWrapModes[] = {
    {WrapMode::Default, "Default"},   {WrapMode::Once, "Once"},
    {WrapMode::Clamp, "Clamp"},       {WrapMode::Loop, "Loop"},
    {WrapMode::PingPong, "PingPong"}, {WrapMode::ClampForever, "ClampForever"},
};

// Strict comparison on time alone, as the sort and lower_bound require; keys at equal times count
// as equivalent.
bool EarlierKey(const Keyframe& a, const Keyframe& b) {
  return a.time < b.time;
}

// Slope from key a to key b; nullopt when they share a time.
std::optional<float> Slope(const Keyframe& a, const Keyframe& b) {
  const float dt = b.time - a.time;
  if (dt == 0.0f) return std::nullopt;
  return (b.value - a.value) / dt;
}

}  // namespace

std::string_view WrapModeName(WrapMode mode) {
  for (const WrapModeEntry& e : kWrapModes) {
    if (e.mode == mode) return e.name;
  }
  return "Unknown";
}

std::optional<WrapMode> ParseWrapMode(std::string_view name) {
  for (const WrapModeEntry& e : kWrapModes) {
    if (e.name == name) return e.mode;
  }
  return std::nullopt;
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  SetKeys(std::move(keys));
}

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  keys_ = std::move(keys);
  std::stable_sort(keys_.begin(), keys_.end(), EarlierKey);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
  const float dt = timeEnd - timeStart;
  const float slope = dt != 0.0f ? (valueEnd - valueStart) / dt : 0.0f;
  // With both tangents equal to the slope between the keys, the cubic reduces to a straight line.
  return {Keyframe{timeStart, valueStart, slope, slope}, Keyframe{timeEnd, valueEnd, slope, slope}};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return {Keyframe{timeStart, value}, Keyframe{timeEnd, value}};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
  // The default zero tangents flatten both ends: easing from 0 to 1, a quarter of the way gives
  // 3/16 - 2/64 = 0.15625.
  return {Keyframe{timeStart, valueStart}, Keyframe{timeEnd, valueEnd}};
}

int AnimationCurve::AddKey(const Keyframe& key) {
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierKey);
  // lower_bound gives the first key not earlier than the new one, so a duplicate time would be at
  // this spot.
  if (at != keys_.end() && at->time == key.time) return -1;
  const auto inserted = keys_.insert(at, key);  // may reallocate: take begin() after
  return static_cast<int>(inserted - keys_.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= Length()) return -1;
  // Clashes are looked for before the erase, since AddKey would refuse the key after the old one
  // was already gone.
  for (int i = 0; i < Length(); ++i) {
    if (i != index && keys_[static_cast<size_t>(i)].time == key.time) return -1;
  }
  keys_.erase(keys_.begin() + index);
  return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= Length()) return;
  keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SmoothTangents(int index, float weight) {
  if (index < 0 || index >= Length()) return;
  const size_t i = static_cast<size_t>(index);
  std::optional<float> slopeIn, slopeOut;
  if (i > 0) slopeIn = Slope(keys_[i - 1], keys_[i]);
  if (i + 1 < keys_.size()) slopeOut = Slope(keys_[i], keys_[i + 1]);

  float tangent = 0.0f;
  if (slopeIn && slopeOut) {
    const float w = Mathf::Clamp(weight, -1.0f, 1.0f);
    const float average = (*slopeIn + *slopeOut) * 0.5f;
    // With slopes 1 and 3 the average is 2; weight 0.5 gives 2.5 and weight -0.5 gives 1.5.
    tangent = Mathf::LerpUnclamped(average, w > 0.0f ? *slopeOut : *slopeIn, Mathf::Abs(w));
  } else if (slopeIn) {
    tangent = *slopeIn;
  } else if (slopeOut) {
    tangent = *slopeOut;
  }
  keys_[i].inTangent = tangent;
  keys_[i].outTangent = tangent;
}

std::optional<float> AnimationCurve::WrapTime(float time, float& holdValue) const {
  const Keyframe& first = keys_.front();
  const Keyframe& last = keys_.back();
  const bool before = time < first.time;
  // A NaN time fails both tests and takes the postWrapMode path.
  if (!before && time <= last.time) return time;

  const float span = last.time - first.time;
  const WrapMode mode = before ? preWrapMode : postWrapMode;
  // Without the span check, keys that all share one time would give Repeat a zero length; they
  // hold an end value instead.
  if (span > 0.0f && mode == WrapMode::Loop) {
    // For keys from 1 to 3 and time 4.5, the offset 3.5 repeats to 1.5, giving 2.5; PingPong
    // mirrors it to 0.5, giving 1.5.
    return first.time + Mathf::Repeat(time - first.time, span);
  }
  if (span > 0.0f && mode == WrapMode::PingPong) {
    return first.time + Mathf::PingPong(time - first.time, span);
  }
  holdValue = before ? first.value : last.value;
  return std::nullopt;
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (keys_.size() == 1) return keys_.front().value;
  float held = 0.0f;
  const std::optional<float> t = WrapTime(time, held);
  return t ? EvaluateInside(*t) : held;
}

float AnimationCurve::EvaluateInside(float time) const {
  // The right key is the first one after time; at or past the last key, use the last.
  const auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                      [](float t, const Keyframe& k) { return t < k.time; });
  if (right == keys_.end()) return keys_.back().value;
  if (right == keys_.begin()) return keys_.front().value;  // NaN time lands here
  const Keyframe& k0 = *(right - 1);
  const Keyframe& k1 = *right;

  // An infinite slope would turn the blend into infinity or NaN, so the segment holds the left
  // value until the right key's time.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

  // Here k0.time <= time < k1.time, so dt is above zero even when other keys share a time.
  const float dt = k1.time - k0.time;
  const float s = (time - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // h00 and h01 weight the values and sum to 1; h10 and h11 weight the tangents, which are scaled
  // by dt because s runs from 0 to 1. At s = 0.5 the four are 0.5, 0.125, 0.5 and -0.125.
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
