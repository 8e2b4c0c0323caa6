// The window front's whole frame during a drive of the shipped game scene: the
// window's events, the engine's step, drawing the frame's list and the GUI, the
// swap and the frame's sound. The run starts as in the game scene's drive
// benchmark (its profile present, the trolley invincible, its energy topped up)
// and one iteration is one frame, timed on the wall clock, since the GL driver
// may draw on threads of its own. The logic and drawing shares come from the
// front's own timings. No request leaves the game. Without a display the
// benchmark is skipped.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/io/Http.h"
#include "engine/io/Prefs.h"
#include "engine/platform/WindowFront.h"
#include "game/gameplay/player/PlayerController.h"
#include "tests/support/RunFixture.h"

namespace {

namespace fs = std::filesystem;

void BM_WindowFrameDuringADrive(benchmark::State& state) {
  if (!engine::WindowFront::DisplayAvailable()) {
    state.SkipWithError("no display to open a window on");
    return;
  }
  const fs::path data =
      fs::temp_directory_path() / ("pelk-window-bench-" + std::to_string(::getpid()));
  fs::remove_all(data);
  {
    engine::Engine engine(engine::EngineConfig{.seed = 7});
    engine.Service<engine::PrefsService>().SetDataDirectory(data);
    // Offline, as `pelk --offline`: a back end listening on this machine changes nothing.
    engine.Service<engine::HttpClient>().SetAllowedHosts({});
    RunFixture::PutProfile(data, RunFixture::NoTutorialProfile());
    RunFixture::AddRunScene(engine);
    engine::WindowFront front(engine, {.fixedStep = 1.0 / 60, .vsync = false, .printLog = false});
    if (!front.Open()) {
      state.SkipWithError("the window does not open");
      return;
    }
    if (!engine.LoadScene(RunFixture::kSceneName)) {
      state.SkipWithError("the game scene does not load");
      return;
    }
    engine.Find("RunFixture")->GetComponent<RunFixture>()->m_ReportEvery = 0;
    engine::Ref<PlayerController> player = PlayerController::Instance();
    if (player) player->SetCheatInvincibility(true);
    // Ten seconds: the intro, the start and the speed-up are over, the meshes are up.
    for (int i = 0; i < 600 && player; ++i) {
      player->_currentEnergy = 150;
      front.Run(1, false);
    }
    if (!player || !player->Enabled()) {
      state.SkipWithError("the run is not driving");
      return;
    }

    const engine::WindowFront::Timings before = front.Times();
    const long allocations = bench::Allocations();
    for (auto _ : state) {
      player->_currentEnergy = 150;  // never runs dry, so the drive goes on
      front.Run(1, false);
    }
    const engine::WindowFront::Timings& after = front.Times();
    const double frames = double(after.frames - before.frames);
    state.counters["logic_us"] = (after.logic - before.logic) / frames * 1e6;
    state.counters["draw_us"] = (after.draw - before.draw) / frames * 1e6;
    state.counters["allocs_per_frame"] = double(bench::Allocations() - allocations) / frames;
    state.counters["sound"] = front.HasSound();
  }
  fs::remove_all(data);
}
// Twenty seconds of driving after the first ten.
BENCHMARK(BM_WindowFrameDuringADrive)
    ->Iterations(1200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
