/*
 * Derives new curves from the keys of an existing one, smooths a curve in place and measures the
 * area under it. The copying functions walk the source keys in order, fill a fresh key vector and
 * move it into a new curve, so their source stays unchanged; SmoothAllTangents alone writes to its
 * argument. Nothing is kept between calls.
 */
#include "game/foundation/extensions/AnimationCurveExtensions.h"

#include <cmath>
#include <limits>

using engine::AnimationCurve;
using engine::Keyframe;

AnimationCurve AnimationCurveExtensions::Offset(const AnimationCurve& pCurve, float pXOffset,
                                                float pYOffset) {
  std::vector<Keyframe> keys;
  keys.reserve(pCurve.Keys().size());
  for (const Keyframe& k : pCurve.Keys())
    keys.emplace_back(k.time + pXOffset, k.value + pYOffset, k.inTangent, k.outTangent);
  return AnimationCurve(std::move(keys));
}

void AnimationCurveExtensions::SmoothAllTangents(AnimationCurve& pCurve) {
  for (int i = 0; i < pCurve.Length(); ++i) pCurve.SmoothTangents(i, 0.0f);
}

float AnimationCurveExtensions::AreaUnderCurve(const AnimationCurve& pCurve, float pXStart,
                                               float pXLength, int pSamples) {
  if (pSamples < 1) return 0.0f;
  const float n = static_cast<float>(pSamples);
  const float step = pXLength / n;
  // Each position comes from its index rather than from adding step again and again, so rounding
  // errors do not pile up. With pXStart 1, pXLength 2 and 4 samples the positions are 1, 1.5, 2,
  // 2.5 and 3.
  auto x = [&](int k) { return static_cast<float>(k) * pXLength / n + pXStart; };
  float area = 0.0f;
  for (int i = 1; i <= pSamples; ++i)
    area += step * (pCurve.Evaluate(x(i - 1)) + pCurve.Evaluate(x(i))) * 0.5f;
  return area;
}

std::vector<Keyframe> AnimationCurveExtensions::BarChartKeys(const AnimationCurve& curve,
                                                             float barWidth) {
  constexpr float kStep = std::numeric_limits<float>::infinity();
  const float h = barWidth * 0.5f;
  const std::vector<Keyframe>& source = curve.Keys();
  std::vector<Keyframe> keys;
  keys.reserve(source.size() * 2 + 1);
  for (size_t i = 0; i < source.size(); ++i) {
    const float t = source[i].time;
    keys.emplace_back(t - h, source[i].value, kStep, 0.0f);
    const bool last = i + 1 == source.size();
    // A bar that touches or overlaps the next one gets no drop to 0, because the next bar's own
    // step takes over. Keys at 0, 1 and 3 with barWidth 1 give bars starting at -0.5, 0.5 and 2.5,
    // with drops only at 1.5 and 3.5.
    if (last || source[i + 1].time - t > barWidth) keys.emplace_back(t + h, 0.0f, kStep, 0.0f);
  }
  if (!keys.empty()) keys.emplace_back(keys.front().time - 0.01f, 0.0f, kStep, 0.0f);
  return keys;
}

AnimationCurve AnimationCurveExtensions::CreateBarChart(const AnimationCurve& curve,
                                                        float barWidth) {
  return AnimationCurve(BarChartKeys(curve, barWidth));
}

AnimationCurve AnimationCurveExtensions::MirrorY(const AnimationCurve& pCurve) {
  // Plain negation would turn the plus infinity that BarChartKeys writes for its steps into minus
  // infinity.
  auto mirror = [](float tangent) { return std::isinf(tangent) ? tangent : -tangent; };
  std::vector<Keyframe> keys;
  keys.reserve(pCurve.Keys().size());
  for (const Keyframe& k : pCurve.Keys())
    keys.emplace_back(k.time, -k.value, mirror(k.inTangent), mirror(k.outTangent));
  AnimationCurve mirrored(std::move(keys));
  mirrored.preWrapMode = pCurve.preWrapMode;
  mirrored.postWrapMode = pCurve.postWrapMode;
  return mirrored;
}
