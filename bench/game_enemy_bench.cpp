// A steady frame of the shipped game scene with the pools warm: the trolley
// standing on a stretch with rails on both sides, two oncoming trains on the
// piece ahead, an enemy trolley chasing beside it and 15 flying coins in the
// air (topped up from the warm pool as they land; the argument), against the
// same frame without coins. The whole engine frame is measured, with the
// allocations it makes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "game/gameplay/coins/FlyingCoinManager.h"
#include "game/gameplay/enemies/EnemyTrolleyHelper.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/objects/PelkObjectPool.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"

namespace {

namespace fs = std::filesystem;

struct DataDir {
  DataDir() : path(fs::temp_directory_path() / ("pelk-enemy-bench-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
  }
  ~DataDir() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

// The argument is the number of coins kept in the air.
void BM_FrameWithTrainsAnEnemyAndFlyingCoins(benchmark::State& state) {
  const int kCoins = std::max(int(state.range(0)), 0);
  const bool placed = state.range(0) >= 0;  // -1: the bare frame, nothing placed
  DataDir data;
  engine::Engine engine(engine::EngineConfig{.fixedStep = 1.0 / 60, .seed = 7});
  engine.Service<engine::PrefsService>().SetDataDirectory(data.path);
  if (!engine.LoadScene("scene")) {
    state.SkipWithError("the game scene does not load");
    return;
  }
  engine.CreateObject("Managers").AddComponent<User>();
  Generator::Hooks().GetShowTutorial = [] { return false; };
  PlayerController& player = *PlayerController::Instance();
  player.SetEnabled(true);
  player.SetCheatInvincibility(true);
  Generator& generator = *Generator::Instance();
  generator.SetEnabled(true);
  generator.StartGenerator(player.environmentController());
  player.currentState(MakeState<TrolleyIdle>());
  TrolleyState::Speed(30);
  for (int frames = 0; frames < 60 * 120; ++frames) {
    engine.Step();
    if (player.m_planeScanPoints.size() >= 3 && player.m_jumpLeftPoint.IsValid() &&
        player.m_jumpRightPoint.IsValid() && player.m_playerTraveler.current()->GetNext(0))
      break;
  }
  // The trolley stands still from here: the frame is the same every time.
  TrolleyState::Speed(0);
  engine.Step();
  MapPiece* ahead = player.m_playerTraveler.current()->GetNext(0);
  FlyingCoinManager* coins = FlyingCoinManager::Instance().Get();
  if (!ahead || !ahead->trackModel() || !coins) {
    state.SkipWithError("no piece ahead, or no coin manager");
    return;
  }
  const engine::Ref<PelkObjectDef> trainDef = ahead->track()->m_trainType;
  for (int rail : {0, 2}) {
    if (!placed) break;
    PelkObjectRuntime* train = trainDef->pool()->Pop();
    SceneTraveler meeting(ahead, rail);
    meeting.Advance(20);
    train->GetTransform().SetParent(&ahead->trackModel()->GetTransform(), false);
    train->GetTransform().SetLocalPosition(meeting.localPosition());
    train->SetMovingTowardsPelk(meeting);
  }
  if (placed)
    player.m_jumpLeftPoint.current()->SpawnEnemyTrolley(player.m_jumpLeftPoint, true, true);
  const auto frame = [&] {
    while (coins->InFlight() < kCoins)
      coins->Spawn(player.getCoinPoint() + engine::Vector3(0, 2, 10), engine::Vector3(0, 0, -30));
    engine.Step();
  };
  for (int i = 0; i < 120; ++i) frame();  // the enemy comes level; the coins cycle
  if (placed && EnemyTrolleyHelper::m_ActiveEnemies().empty()) {
    state.SkipWithError("the enemy did not wake");
    return;
  }

  const long before = bench::Allocations();
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] =
      double(bench::Allocations() - before) / double(state.iterations());
  state.counters["enemies_active"] = double(EnemyTrolleyHelper::m_ActiveEnemies().size());
  state.counters["coins_in_flight"] = double(coins->InFlight());
}
BENCHMARK(BM_FrameWithTrainsAnEnemyAndFlyingCoins)->Arg(-1)->Arg(0)->Arg(15);

}  // namespace

BENCHMARK_MAIN();
