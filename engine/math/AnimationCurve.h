#pragma once
// A float curve through keys with tangents, evaluated by cubic Hermite segments.

#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  // Slopes (value per unit time) arriving at and leaving the key. An infinite tangent makes
  // the segment it touches a step.
  float inTangent = 0.0f;
  float outTangent = 0.0f;

  constexpr Keyframe() = default;
  constexpr Keyframe(float t, float v) : time(t), value(v) {}
  constexpr Keyframe(float t, float v, float in, float out)
      : time(t), value(v), inTangent(in), outTangent(out) {}
};

// What a curve does outside its keys. Clamp is another name for Once (same value).
enum class WrapMode : int {
  Default = 0,
  Once = 1,
  Clamp = 1,
  Loop = 2,
  PingPong = 4,
  ClampForever = 8,
};

// "Default", "Once" (also for Clamp, the same value), "Loop", "PingPong", "ClampForever";
// "Unknown" for any other value.
std::string_view WrapModeName(WrapMode mode);
// The inverse of WrapModeName; also accepts "Clamp". Unknown names give nullopt.
std::optional<WrapMode> ParseWrapMode(std::string_view name);

class AnimationCurve {
 public:
  // Outside the key range: Default, Once, Clamp and ClampForever hold the end key's value,
  // Loop repeats the key range, PingPong repeats it mirrored.
  WrapMode preWrapMode = WrapMode::Default;
  WrapMode postWrapMode = WrapMode::Default;

  AnimationCurve() = default;
  // Keys out of time order are sorted (stable, so keys at equal times keep their order).
  explicit AnimationCurve(std::vector<Keyframe> keys);
  AnimationCurve(std::initializer_list<Keyframe> keys);

  // Straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // Flat at value between the two times.
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);
  // S-shaped ease with flat ends.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

  // Value at time: 0 without keys, the key's value everywhere with one key.
  float Evaluate(float time) const;

  // Inserts in time order and returns the new key's index; a key already at that exact time
  // leaves the curve unchanged and gives -1.
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }
  int AddKey(const Keyframe& key);
  // Replaces key index with key, re-sorting, and returns its new index. An index out of range,
  // or a time already held by another key, leaves the curve unchanged and gives -1.
  int MoveKey(int index, const Keyframe& key);
  // An index out of range does nothing.
  void RemoveKey(int index);

  int Length() const { return static_cast<int>(keys_.size()); }
  // index must be in [0, Length()).
  const Keyframe& operator[](int index) const { return keys_[static_cast<size_t>(index)]; }
  const std::vector<Keyframe>& Keys() const { return keys_; }
  // Replaces all keys (sorted as in the constructor).
  void SetKeys(std::vector<Keyframe> keys);

  // Sets key index's in and out tangents to one value from the slopes to its neighbours:
  //   slopeIn  = (v[i] - v[i-1]) / (t[i] - t[i-1]),  slopeOut = (v[i+1] - v[i]) / (t[i+1] - t[i]),
  //   average  = (slopeIn + slopeOut) / 2,
  //   tangent  = Lerp(average, weight > 0 ? slopeOut : slopeIn, |weight|), weight clamped to
  //   [-1, 1]. So weight 0 is the Catmull-Rom style smooth tangent, 1 follows the next key and
  //   -1 the previous one. An end key takes its one neighbour's slope whatever the weight; a
  //   neighbour at the same time is ignored; a lone key gets 0. An index out of range does
  //   nothing.
  void SmoothTangents(int index, float weight);

 private:
  // Time mapped into the key range by the wrap modes; nullopt when the value is held at an end
  // (then holdValue is set).
  std::optional<float> WrapTime(float time, float& holdValue) const;
  float EvaluateInside(float time) const;

  std::vector<Keyframe> keys_;
};

}  // namespace engine
