#pragma once
// Markers for fields that hold fixed-point numbers or integer curves. Only
// editor tools read them; the game keeps their data and nothing else.

#include "engine/math/Color.h"
#include "engine/math/Rect.h"

// The base of the markers an editor draws a field with.
class FieldDrawAttribute {
 public:
  virtual ~FieldDrawAttribute() = default;
};

// On an int field that holds a fixed-point number.
class FxMathFloat : public FieldDrawAttribute {};

// The range, in float units, of a fixed-point field.
class FxMathRange : public FieldDrawAttribute {
 public:
  FxMathRange(float min, float max) : leftValue(min), rightValue(max) {}

  float leftValue;
  float rightValue;
};

// On an IntegerAnimCurve field: its colour and the shown ranges (x and y are
// the time and value minimums, width and height the spans).
class IntegerAnimCurveAttribute : public FieldDrawAttribute {
 public:
  IntegerAnimCurveAttribute(float r, float g, float b) : curveColor(r, g, b, 1.0f) {}
  IntegerAnimCurveAttribute(float rangeTimeMin, float rangeTimeMax, float rangeValueMin,
                            float rangeValueMax)
      : curveColor(0.0f, 1.0f, 0.0f, 1.0f),
        ranges(rangeTimeMin, rangeValueMin, rangeTimeMax - rangeTimeMin,
               rangeValueMax - rangeValueMin) {}
  IntegerAnimCurveAttribute(float r, float g, float b, float rangeTimeMin, float rangeTimeMax,
                            float rangeValueMin, float rangeValueMax)
      : curveColor(r, g, b, 1.0f),
        ranges(rangeTimeMin, rangeValueMin, rangeTimeMax - rangeTimeMin,
               rangeValueMax - rangeValueMin) {}

  engine::Color curveColor;
  engine::Rect ranges;
};

// On an integer curve whose values are fixed-point numbers.
class FxMathAnimCurveAttribute : public IntegerAnimCurveAttribute {
 public:
  using IntegerAnimCurveAttribute::IntegerAnimCurveAttribute;
};
