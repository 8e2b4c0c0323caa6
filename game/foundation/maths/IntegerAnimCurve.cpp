/*
 * Keeps integer keys in time order and looks values up by binary search, with no blending between
 * keys. AddKey, RemoveKeyAtTime and Evaluate all find their place through _LowerBound, so they
 * depend on keys being sorted; both converting constructors and FromAnimationCurve build the list
 * through AddKey, which keeps it so. Code that edits keys directly has to call SortKeys before
 * using them.
 */
#include "game/foundation/maths/IntegerAnimCurve.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Log.h"

namespace {

// The engine's name for the five named modes, else the number.
std::string ModeName(engine::WrapMode mode) {
  // WrapModeField can store any int as a mode, so a value outside the named ones is printed as a
  // number.
  switch (static_cast<int>(mode)) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 8:
      return std::string(engine::WrapModeName(mode));
    default:
      return std::to_string(static_cast<int>(mode));
  }
}

bool HoldsEndValue(engine::WrapMode mode) {
  const int m = static_cast<int>(mode);
  return m == 0 || m == 1 || m == 8;
}

// The ceiling as an int, saturating at the int range; NaN gives 0.
int CeilToInt(float f) {
  if (std::isnan(f)) return 0;
  const double c = std::ceil(static_cast<double>(f));
  // Casting a double outside the int range is undefined, hence the limits first. Within it, 1.2
  // gives 2 and -1.5 gives -1.
  if (c >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (c <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(c);
}

void WrapModeField(engine::FieldVisitor& v, std::string_view name, engine::WrapMode& mode) {
  // The visitor works on an int copy, which is written back afterwards so that a value it reads in
  // reaches the mode.
  int raw = static_cast<int>(mode);
  v.Field(name, raw);
  mode = static_cast<engine::WrapMode>(raw);
}

}  // namespace

void IntegerKeyframe::Fields(engine::FieldVisitor& v) {
  v.Field("time", time);
  v.Field("value", value);
}

IntegerAnimCurve::IntegerAnimCurve(std::span<const IntegerKeyframe> keysIn) {
  // Input may be in any order; of two keys with the same time, the later one wins.
  for (const IntegerKeyframe& key : keysIn) AddKey(key.time, key.value);
}

IntegerAnimCurve::IntegerAnimCurve(const engine::AnimationCurve& floatCurve) {
  FromAnimationCurve(floatCurve);
}

int IntegerAnimCurve::Compare(const IntegerKeyframe& x, const IntegerKeyframe& y) const {
  return x.time < y.time ? -1 : x.time == y.time ? 0 : 1;
}

void IntegerAnimCurve::SortKeys() {
  // Stable, so keys with equal times keep their order. It does not remove such duplicates.
  std::stable_sort(keys.begin(), keys.end(),
                   [this](const auto& x, const auto& y) { return Compare(x, y) < 0; });
}

// Returns keys.size() when every key is earlier, so callers check the index before using it.
size_t IntegerAnimCurve::_LowerBound(int time) const {
  const auto it = std::lower_bound(keys.begin(), keys.end(), time,
                                   [](const IntegerKeyframe& k, int t) { return k.time < t; });
  return static_cast<size_t>(it - keys.begin());
}

int IntegerAnimCurve::AddKey(int time, int value) {
  return AddKey(IntegerKeyframe(time, value));
}

int IntegerAnimCurve::AddKey(const IntegerKeyframe& key) {
  const size_t at = _LowerBound(key.time);
  if (at < keys.size() && keys[at].time == key.time)
    keys[at] = key;
  else
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), key);
  return static_cast<int>(at);
}

void IntegerAnimCurve::RemoveKeyAtTime(int time) {
  const size_t at = _LowerBound(time);
  if (at < keys.size() && keys[at].time == time)
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(at));
}

// With keys (0, 5) and (10, 7), time 4 finds index 1 and returns the key before it, 5; time 10
// matches exactly and returns 7. Wrap modes matter only outside the first and last key.
int IntegerAnimCurve::Evaluate(int time) const {
  if (keys.empty()) return 0;
  const size_t at = _LowerBound(time);
  if (at < keys.size() && keys[at].time == time) return keys[at].value;
  if (at == 0) {
    if (HoldsEndValue(preWrapMode)) return keys.front().value;
    engine::Log::Error("Unsupported preWrapMode: " + ModeName(preWrapMode));
    return 0;
  }
  if (at == keys.size()) {
    if (HoldsEndValue(postWrapMode)) return keys.back().value;
    engine::Log::Error("Unsupported postWrapMode: " + ModeName(postWrapMode));
    return 0;
  }
  return keys[at - 1].value;
}

engine::AnimationCurve IntegerAnimCurve::ToAnimationCurve(bool isFixedPoint) const {
  const float scale = isFixedPoint ? 4096.0f : 1.0f;
  std::vector<engine::Keyframe> floatKeys;
  floatKeys.reserve(keys.size());
  for (const IntegerKeyframe& k : keys) {
    // The infinite tangent makes the float curve step instead of blending. Time is scaled as well
    // as value: with isFixedPoint, 8192 becomes 2.0 in either.
    floatKeys.emplace_back(static_cast<float>(k.time) / scale, static_cast<float>(k.value) / scale,
                           std::numeric_limits<float>::infinity(), 0.0f);
  }
  engine::AnimationCurve curve(std::move(floatKeys));
  curve.preWrapMode = preWrapMode;
  curve.postWrapMode = postWrapMode;
  return curve;
}

void IntegerAnimCurve::FromAnimationCurve(const engine::AnimationCurve& src) {
  ClearKeys();
  // Rounding can merge keys: times 1.2 and 1.8 both become 2, and the later key replaces the
  // earlier.
  for (const engine::Keyframe& k : src.Keys()) AddKey(CeilToInt(k.time), CeilToInt(k.value));
  preWrapMode = src.preWrapMode;
  postWrapMode = src.postWrapMode;
}

void IntegerAnimCurve::Fields(engine::FieldVisitor& v) {
  // Keys filled in by the visitor bypass AddKey and are not sorted here, so stored data must
  // already be in time order, one key per time.
  v.Field("keys", keys);
  WrapModeField(v, "postWrapMode", postWrapMode);
  WrapModeField(v, "preWrapMode", preWrapMode);
}
