// The run camera's late step and the billboards' late step that reads what it
// publishes: 500 groups of 4 sprites each turn to the camera and sort by
// depth. Neither allocates per frame.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/camera/GameCam.h"
#include "game/gameplay/environment/Billboard.h"

namespace {

// Calls the late step directly: the frame's other phases are not measured.
void BM_RunCameraLateStep(benchmark::State& state) {
  engine::Engine engine(engine::EngineConfig{.seed = 3});
  engine::SceneObject& object = engine.CreateObject("GameCam");
  object.AddComponent<engine::Camera>();
  GameCam& cam = object.AddComponent<GameCam>();
  engine.Step();  // a frame time for the late step to use
  cam.Shake(1e9f, 0.16f, 0.04f);
  cam.BlendCamera({0, 4.5f, -7.75f}, 80, 1e9f);
  float z = 0;
  const long before = bench::Allocations();
  for (auto _ : state) {
    z += 0.5f;
    cam.Position({0, 0, z}, engine::Quaternion::Euler(0, z, 0));
    cam.LateUpdate();
  }
  state.counters["allocs_per_frame"] =
      double(bench::Allocations() - before) / double(state.iterations());
  benchmark::DoNotOptimize(Billboard::s_CameraView);
}
BENCHMARK(BM_RunCameraLateStep);

void BM_BillboardsLateStep(benchmark::State& state) {
  engine::Engine engine(engine::EngineConfig{.seed = 3});
  const int groups = int(state.range(0));
  std::vector<Billboard*> boards;
  for (int g = 0; g < groups; ++g) {
    engine::SceneObject& root = engine.CreateObject("Group", nullptr, false);
    root.GetTransform().SetPosition({float(g % 7) * 3 - 9, 0, float(g)});
    for (int s = 0; s < 4; ++s)
      engine.CreateObject("Sprite", &root.GetTransform())
          .AddComponent<engine::SpriteRenderer>()
          .SetSortingOrder(s);
    Billboard& b = root.AddComponent<Billboard>();
    b.m_randomRotation = g % 2 == 0;
    root.SetActive(true);
    boards.push_back(&b);
  }
  Billboard::s_CameraView = engine::Vector3(0, -0.1f, 1).Normalized();
  Billboard::s_Direction = engine::Quaternion::LookRotation(Billboard::s_CameraView);
  const long before = bench::Allocations();
  for (auto _ : state) {
    Billboard::s_CameraPosition.z += 0.25f;
    for (Billboard* b : boards) b->LateUpdate();
  }
  state.counters["allocs_per_frame"] =
      double(bench::Allocations() - before) / double(state.iterations());
  state.counters["sprites"] = double(groups * 4);
}
BENCHMARK(BM_BillboardsLateStep)->Arg(500);

}  // namespace

BENCHMARK_MAIN();
