// Collecting the draw list of the shipped game scene ten seconds into the
// quick run's drive,
// seen by a camera riding behind the trolley: one benchmark iteration is one
// collection of the frame's list, in the same frame.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/io/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "tests/support/RunFixture.h"
#include "game/gameplay/player/PlayerController.h"

namespace {

namespace fs = std::filesystem;

void BM_DrawListOfADrive(benchmark::State& state) {
  const fs::path data =
      fs::temp_directory_path() / ("pelk-draw-bench-" + std::to_string(::getpid()));
  fs::remove_all(data);
  {
    engine::Engine engine(engine::EngineConfig{.seed = 7});
    engine.Service<engine::PrefsService>().SetDataDirectory(data);
    RunFixture::PutProfile(data, RunFixture::NoTutorialProfile());
    RunFixture::AddRunScene(engine);
    if (!engine.LoadScene(RunFixture::kSceneName)) {
      state.SkipWithError("the game scene does not load");
      return;
    }
    engine.Find("RunFixture")->GetComponent<RunFixture>()->m_ReportEvery = 0;
    // The drive must not end at an obstacle.
    PlayerController::Instance()->SetCheatInvincibility(true);
    engine::Ref<PlayerController> player = PlayerController::Instance();
    engine::Transform* trolley =
        player ? player->Owner().GetTransform().FindDescendant("TrolleyBase") : nullptr;
    if (!trolley) {
      state.SkipWithError("no trolley");
      return;
    }
    auto& cameraObject = engine.CreateObject("Follow", trolley);
    cameraObject.GetTransform().SetLocalPosition({0, 4, -8});
    cameraObject.GetTransform().SetLocalEulerAngles({15, 0, 0});
    engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
    for (int i = 0; i < 600; ++i) engine.Step();

    auto& render = engine.Service<engine::RenderService>();
    render.CollectFrame();
    const long before = bench::Allocations();
    for (auto _ : state) render.CollectFrame();
    const engine::CameraView* view = render.Frame().Find(camera);
    state.counters["allocs_per_collect"] =
        double(bench::Allocations() - before) / double(state.iterations());
    state.counters["meshes"] = view ? double(view->meshes.size()) : 0;
  }
  fs::remove_all(data);
}
BENCHMARK(BM_DrawListOfADrive)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
