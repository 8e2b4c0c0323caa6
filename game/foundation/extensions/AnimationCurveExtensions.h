#pragma once
// Helpers over the engine's float curves: shifted and mirrored copies, tangent
// smoothing, the area under a curve and a stepped bar-chart curve.

#include <vector>

#include "engine/math/AnimationCurve.h"

class AnimationCurveExtensions {
 public:
  // Every key moved by the offsets, tangents kept; the copy has the default wrap modes.
  static engine::AnimationCurve Offset(const engine::AnimationCurve& pCurve, float pXOffset,
                                       float pYOffset);
  // The engine's smoothing with weight 0 on every key, first to last.
  static void SmoothAllTangents(engine::AnimationCurve& pCurve);
  // Trapezoid rule over pSamples equal steps; 0 when pSamples < 1.
  static float AreaUnderCurve(const engine::AnimationCurve& pCurve, float pXStart, float pXLength,
                              int pSamples);
  // Each key drawn as a bar of barWidth: a step up half a width before the key and, where the
  // next key is more than a width away (and after the last), a step down half a width after.
  // One closing key at 0 goes 0.01 before the first bar.
  static engine::AnimationCurve CreateBarChart(const engine::AnimationCurve& curve, float barWidth);
  // The keys CreateBarChart hands to the new curve, in the order it hands them over (the curve
  // sorts them by time, so the closing key comes first there).
  static std::vector<engine::Keyframe> BarChartKeys(const engine::AnimationCurve& curve,
                                                    float barWidth);
  // Values and finite tangents negated (infinite tangents, the steps, are kept); the wrap modes
  // are copied.
  static engine::AnimationCurve MirrorY(const engine::AnimationCurve& pCurve);
};
