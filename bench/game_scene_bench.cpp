// The shipped game scene as `pelk` runs it: the quick run makes the managers
// (the profile among them, on a data directory of its own), starts a run on
// Trainyard and the trolley drives. One benchmark frame is one engine step in
// the middle of that drive; it must not allocate.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "game/flow/QuickRun.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"

namespace {

namespace fs = std::filesystem;

// A data directory for the profile, removed at the end.
struct DataDir {
  DataDir() : path(fs::temp_directory_path() / ("pelk-scene-bench-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
  }
  ~DataDir() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

void BM_GameSceneFrameDuringADrive(benchmark::State& state) {
  DataDir data;
  engine::Engine engine(engine::EngineConfig{.seed = 7});
  engine.Service<engine::PrefsService>().SetDataDirectory(data.path);
  if (!engine.LoadScene("scene")) {
    state.SkipWithError("the game scene does not load");
    return;
  }
  // The progress line is a diagnostic of the headless run, once a second.
  if (engine::SceneObject* quick = engine.Find("QuickRun"))
    if (auto* run = quick->GetComponent<QuickRun>()) run->m_ReportEvery = 0;

  // Ten seconds: the intro wait, the start and the speed-up are over.
  for (int i = 0; i < 600; ++i) engine.Step();
  engine::Ref<PlayerController> player = PlayerController::Instance();
  if (!User::Instance() || !player || TrolleyState::Speed() <= 0) {
    state.SkipWithError("the run is not driving with a profile");
    return;
  }

  const long before = bench::Allocations();
  long framesAllocating = 0;
  long last = before;
  for (auto _ : state) {
    player->_currentEnergy = 150;  // never runs dry, so the drive goes on
    engine.Step();
    const long now = bench::Allocations();
    framesAllocating += now != last;
    last = now;
  }
  state.counters["allocs_per_frame"] =
      double(bench::Allocations() - before) / double(state.iterations());
  state.counters["frames_allocating"] = double(framesAllocating);
  state.counters["speed"] = TrolleyState::Speed();
  state.counters["distance"] = player->distance();
}
// A minute of driving, so every frame is a frame of the same run.
BENCHMARK(BM_GameSceneFrameDuringADrive)->Iterations(3600);

}  // namespace

BENCHMARK_MAIN();
