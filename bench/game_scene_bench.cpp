// The shipped game scene with a run started as the run fixture starts it: the
// managers are made (the profile among them, on a data directory of its own), a
// run starts on Trainyard and the trolley drives. One benchmark frame is one engine step in
// the middle of that drive. Track models and effects come from the engine's pool of
// copies, made ahead when the run first starts, and the engine's lists, the profile's
// store and the console keep their room, so no frame of the drive should allocate:
// the counters show any that does. It runs offline, as the tests do. The trolley
// drives invincible, so that the track's obstacles neither slow nor end the drive.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/io/Http.h"
#include "engine/io/Prefs.h"
#include "engine/render/RenderService.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "tests/support/RunFixture.h"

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
  engine.Service<engine::HttpClient>().SetAllowedHosts({});  // offline, as the tests run
  RunFixture::PutProfile(data.path, RunFixture::NoTutorialProfile());
  RunFixture::AddRunScene(engine);
  if (!engine.LoadScene(RunFixture::kSceneName)) {
    state.SkipWithError("the game scene does not load");
    return;
  }
  // The progress line is a diagnostic of the headless run, once a second.
  if (engine::SceneObject* fixture = engine.Find("RunFixture"))
    if (auto* run = fixture->GetComponent<RunFixture>()) run->m_ReportEvery = 0;

  engine::Ref<PlayerController> player = PlayerController::Instance();
  if (player) player->SetCheatInvincibility(true);
  // Ten seconds: the intro wait, the start and the speed-up are over.
  for (int i = 0; i < 600; ++i) engine.Step();
  if (!User::Instance() || !player || TrolleyState::Speed() <= 0) {
    state.SkipWithError("the run is not driving with a profile");
    return;
  }

  const long before = bench::Allocations();
  long framesAllocating = 0;
  long mostInAFrame = 0;
  long last = before;
  // With drawn=1 the draw list is collected after each frame, as a front does.
  auto& render = engine.Service<engine::RenderService>();
  const bool drawn = state.range(0) != 0;
  for (auto _ : state) {
    player->_currentEnergy = 150;  // never runs dry, so the drive goes on
    engine.Step();
    if (drawn) render.Frame();
    const long now = bench::Allocations();
    framesAllocating += now != last;
    mostInAFrame = std::max(mostInAFrame, now - last);
    last = now;
  }
  // Counted before the counters below are made: they allocate.
  const long allocations = bench::Allocations() - before;
  state.counters["allocs_most_in_a_frame"] = double(mostInAFrame);
  state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
  state.counters["frames_allocating"] = double(framesAllocating);
  state.counters["speed"] = TrolleyState::Speed();
  state.counters["distance"] = player->distance();
  state.counters["driving"] = player->Enabled();
}
// A minute of driving, so every frame is a frame of the same run.
BENCHMARK(BM_GameSceneFrameDuringADrive)->ArgName("drawn")->Arg(0)->Arg(1)->Iterations(3600);

// Booting the game scene in a fresh engine, as `pelk` does before its first
// frame: nothing is loaded yet, the files are in the system's cache.
void BM_GameSceneColdLoad(benchmark::State& state) {
  DataDir data;
  for (auto _ : state) {
    auto engine = std::make_unique<engine::Engine>(engine::EngineConfig{.seed = 7});
    engine->Service<engine::PrefsService>().SetDataDirectory(data.path);
    if (!engine->LoadScene("scene")) {
      state.SkipWithError("the game scene does not load");
      return;
    }
    engine->Step();
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GameSceneColdLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
