// Rail curves: building a curve's arc-length table (every rail of every piece
// builds one when its piece is loaded), and walking a distance along it.

#include <benchmark/benchmark.h>

#include "game/gameplay/track/Bezier.h"

namespace {

using engine::Vector3;

// A rail that bends a lane to the side over a piece's length.
const Vector3 kP0{0, 0, 0};
const Vector3 kP1{0, 0, 20};
const Vector3 kP2{4, 0.5f, 40};
const Vector3 kP3{4, 1, 60};

void BM_BezierBuildsItsArcTable(benchmark::State& state) {
  Bezier curve;
  float shift = 0;
  for (auto _ : state) {
    shift = shift > 1 ? 0 : shift + 0.001f;  // a new shape every time
    curve.Set(kP0, kP1, kP2 + Vector3{shift, 0, 0}, kP3);
    benchmark::DoNotOptimize(curve.arcTable().data());
  }
}
BENCHMARK(BM_BezierBuildsItsArcTable);

void BM_BezierWalk(benchmark::State& state) {
  const Bezier curve(kP0, kP1, kP2, kP3);
  float distance = 0;
  for (auto _ : state) {
    distance = distance > curve.length() ? 0 : distance + 0.37f;
    benchmark::DoNotOptimize(curve.Walk(distance));
  }
}
BENCHMARK(BM_BezierWalk);

}  // namespace

BENCHMARK_MAIN();
