/*
 * Samples a rail's curves into one list of points and derives a frame at each. Points are even in
 * the curve parameter, so their distances only approximate the step.
 */
#include "game/gameplay/track/RailSamples.h"

#include <algorithm>
#include <cmath>

#include "game/gameplay/track/Track.h"

using engine::Vector3;

namespace {

constexpr int kMostPerCurve = 512;

}  // namespace

std::vector<Vector3> SampleRail(const TrackPath& path, float step) {
  std::vector<Vector3> points;
  for (const Bezier& curve : path.m_curves) {
    float length = 0;
    for (int i = 0; i < 16; ++i)
      length += Vector3::Distance(curve.Interpolate(i / 16.0f), curve.Interpolate((i + 1) / 16.0f));
    // A few hundred points at most per curve, whatever the content says.
    const float want = length / step;
    // Written as !(want > 2) so that NaN also gives 2, and capped before the cast to int. A length
    // of 9 with step 4 wants 2.25 and gets 3 spans.
    const int n = !(want > 2) ? 2 : want > kMostPerCurve ? kMostPerCurve : int(std::ceil(want));
    // Later curves skip their first point, taken to be the previous curve's last.
    for (int i = points.empty() ? 0 : 1; i <= n; ++i)
      points.push_back(curve.Interpolate(float(i) / float(n)));
  }
  return points;
}

std::vector<RailFrame> RailFrames(std::span<const Vector3> points) {
  const size_t count = points.size();
  std::vector<RailFrame> frames(count);
  for (size_t i = 0; i < count; ++i) {
    // At either end the point stands in for its missing neighbour.
    const Vector3 ahead = points[std::min(i + 1, count - 1)], behind = points[i > 0 ? i - 1 : 0];
    frames[i].forward = (ahead - behind).Normalized();
    frames[i].side = Vector3::Cross(Vector3::Up(), frames[i].forward).Normalized();
  }
  return frames;
}
