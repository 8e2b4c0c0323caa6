#pragma once
// A step curve over whole-number keys: each key's value holds from its time
// until the next key's time, with no interpolation. Times and values are ints,
// optionally read as fixed-point numbers (see FxMath). Converts to and from the
// engine's float curve for editing.

#include <span>
#include <vector>

#include "engine/math/AnimationCurve.h"

namespace engine {
class FieldVisitor;
}

class IntegerKeyframe {
 public:
  IntegerKeyframe() = default;
  IntegerKeyframe(int time, int value) : time(time), value(value) {}

  int time = 0;
  int value = 0;

  void Fields(engine::FieldVisitor& v);
};

class IntegerAnimCurve {
 public:
  // Sorted by ascending time, at most one key per time. Keys are held by value.
  std::vector<IntegerKeyframe> keys;
  // Before the first and after the last key, Default, Once and ClampForever hold the end key's
  // value; any other mode logs an error and evaluates to 0.
  engine::WrapMode postWrapMode = engine::WrapMode::Default;
  engine::WrapMode preWrapMode = engine::WrapMode::Default;

  IntegerAnimCurve() = default;
  // AddKey of each key's time and value, in order.
  explicit IntegerAnimCurve(std::span<const IntegerKeyframe> keysIn);
  explicit IntegerAnimCurve(const engine::AnimationCurve& floatCurve);

  // -1, 0 or 1 as x's time is below, equal to or above y's.
  int Compare(const IntegerKeyframe& x, const IntegerKeyframe& y) const;
  void SortKeys();
  int AddKey(int time, int value);
  // A key at the same time is replaced; otherwise the key is inserted in order. Returns its index.
  int AddKey(const IntegerKeyframe& key);
  // No key at exactly that time: no change.
  void RemoveKeyAtTime(int time);
  int Evaluate(int time) const;
  void ClearKeys() { keys.clear(); }
  int keyCount() const { return static_cast<int>(keys.size()); }
  // Throw std::out_of_range for an index outside the list.
  int GetKeyValue(int i) const { return keys.at(static_cast<size_t>(i)).value; }
  int GetKeyTime(int i) const { return keys.at(static_cast<size_t>(i)).time; }

  // One stepped float key per key (in tangent +infinity, out tangent 0), divided by 4096 when
  // isFixedPoint; the wrap modes are copied.
  engine::AnimationCurve ToAnimationCurve(bool isFixedPoint) const;
  // Replaces the keys with src's, time and value each rounded up to a whole number (not
  // scaled back by 4096), and copies the wrap modes.
  void FromAnimationCurve(const engine::AnimationCurve& src);

  void Fields(engine::FieldVisitor& v);

 private:
  // The index of the first key whose time is not below time.
  size_t _LowerBound(int time) const;
};
