// The player's frame step on the game scene: the running state at cruising
// speed on a stretch of Trainyard track with several rails beside the player
// (the scan has points on both lists), the magnet on and the trolley on two
// wheels, so every step of the frame runs. The profile is there, as in the
// game, so the energy drain asks it for the holy grail every frame.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"

namespace {

namespace fs = std::filesystem;

// A data directory for the profile, removed at the end.
struct DataDir {
  DataDir()
      : path(fs::temp_directory_path() / ("pelk-player-bench-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
  }
  ~DataDir() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

void BM_PlayerFrameOnABusyStretch(benchmark::State& state) {
  DataDir data;
  engine::Engine engine(engine::EngineConfig{.seed = 7});
  engine.Service<engine::PrefsService>().SetDataDirectory(data.path);
  if (!engine.LoadScene("scene")) {
    state.SkipWithError("the game scene does not load");
    return;
  }
  // The benchmark starts the run itself; the scene has the player and the track switched off.
  engine.CreateObject("Managers").AddComponent<User>();
  Generator::Hooks().GetShowTutorial = [] { return false; };
  PlayerController& player = *PlayerController::Instance();
  player.SetEnabled(true);
  Generator::Instance()->SetEnabled(true);
  Generator::Instance()->StartGenerator(player.environmentController());
  player.currentState(MakeState<TrolleyIdle>());
  TrolleyState::Speed(30);

  // On to a place where rails lie on both sides, here and ahead.
  int frames = 0;
  for (; frames < 60 * 120; ++frames) {
    engine.Step();
    if (player.m_planeScanPoints.size() >= 3 && player.m_forwardScanPoints.size() >= 3 &&
        player.m_jumpLeftPoint.IsValid() && player.m_jumpRightPoint.IsValid())
      break;
  }
  if (!User::Instance()) {
    state.SkipWithError("the profile is missing");
    return;
  }
  if (!player.m_jumpLeftPoint.IsValid() || !player.m_jumpRightPoint.IsValid()) {
    state.SkipWithError("no stretch with rails on both sides");
    return;
  }
  player.hasMagnet(true);
  player._cartTilt = 0.5f;
  // Each frame starts from the same place, so the run never leaves the stretch.
  const SceneTraveler place = player.m_playerTraveler;
  for (int i = 0; i < 100; ++i) {  // warm the scratch lists
    player.m_playerTraveler = place;
    player._currentEnergy = 150;
    player.Update();
  }

  const long before = bench::Allocations();
  for (auto _ : state) {
    player.m_playerTraveler = place;
    player._currentEnergy = 150;  // never runs dry, so the state stays
    player.Update();
  }
  state.counters["allocs_per_frame"] =
      double(bench::Allocations() - before) / double(state.iterations());
  state.counters["rails_here"] = double(player.m_planeScanPoints.size());
  state.counters["rails_ahead"] = double(player.m_forwardScanPoints.size());
}
BENCHMARK(BM_PlayerFrameOnABusyStretch);

}  // namespace

BENCHMARK_MAIN();
