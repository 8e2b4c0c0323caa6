// The player's frame step on the game scene: the running state at cruising
// speed on a stretch of Trainyard track with several rails beside the player
// (the scan has points on both lists), the magnet on and the trolley on two
// wheels, so every step of the frame runs.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Engine.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/player/PlayerController.h"

namespace {

void BM_PlayerFrameOnABusyStretch(benchmark::State& state) {
  engine::Engine engine(engine::EngineConfig{.seed = 7});
  if (!engine.LoadScene("scene")) {
    state.SkipWithError("the game scene does not load");
    return;
  }
  // The benchmark starts the run itself; the scene has the player and the track switched off.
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
