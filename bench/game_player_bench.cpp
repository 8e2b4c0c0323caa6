// The player's frame step on the game scene: the running state at cruising
// speed on a stretch of Trainyard track with several rails beside the player
// (the scan has points on both lists), the magnet on and the trolley on two
// wheels, so every step of the frame runs. The profile is there, as in the
// game, so the energy drain asks it for the holy grail every frame. Track
// objects stand on both pieces: coins within the magnet's reach (put back
// every frame, so they are pulled but never collected), an obstacle already
// hit, and a train just beside the trolley, so the contact pass tests them
// all in a frame without a hit or a pickup.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/support/CountingAllocator.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/objects/PelkObjectPool.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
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
  player._magnetTime = 1e9f;
  player._cartTilt = 0.5f;
  player.SetCheatInvincibility(true);  // the obstacle's one hit leaves the state alone
  // Each frame starts from the same place at the same speed, so the run never
  // leaves the stretch and the magnet never reaches a coin beyond the ones put here.
  const SceneTraveler place = player.m_playerTraveler;
  const float speed = TrolleyState::Speed();
  player.Update();

  // The objects, on this piece and the next.
  Generator& generator = *Generator::Instance();
  const engine::Vector3 at = player._collisionPoint;
  const engine::Vector3 ahead = player.GetTransform().Forward();
  const engine::Vector3 right = player.GetTransform().Right();
  struct Placed {
    PelkObjectRuntime* obj;
    engine::Vector3 localPosition;  // under the track model, where it was put
  };
  std::vector<Placed> coins;
  MapPiece* pieces[] = {place.current(), place.current()->GetNext(0)};
  const auto put = [&](const engine::Ref<PelkObjectDef>& def, MapPiece* piece,
                       const engine::Vector3& position) -> PelkObjectRuntime* {
    if (!def || !piece || !piece->trackModel()) return nullptr;
    PelkObjectRuntime* obj = def->pool()->Pop();
    obj->GetTransform().SetParent(&piece->trackModel()->GetTransform());
    obj->GetTransform().SetPositionAndRotation(position, player.GetTransform().Rotation());
    piece->AddTrackObject(*obj);
    return obj;
  };
  for (int i = 0; i < 8; ++i) {
    const engine::Vector3 position =
        at + ahead * (5.0f + 0.5f * float(i)) + right * float(i % 3 - 1);
    if (PelkObjectRuntime* coin = put(generator.m_Coin, pieces[i % 2], position))
      coins.push_back({coin, coin->GetTransform().LocalPosition()});
  }
  put(engine::Resources::Load<PelkObjectDef>("Levels/Objects/barrier"), pieces[0], at);
  if (PelkObjectRuntime* train = put(engine::Resources::Load<PelkObjectDef>("Levels/Objects/train"),
                                     pieces[1], at + right * 2.5f))
    train->m_MeetingPointTraveller = place;
  const auto frame = [&] {
    player.m_playerTraveler = place;
    TrolleyState::Speed(speed);
    player._currentEnergy = 150;  // never runs dry, so the state stays
    for (const Placed& c : coins) {
      c.obj->_moveTowards = false;
      c.obj->GetTransform().SetLocalPosition(c.localPosition);
    }
    player.Update();
  };
  for (int i = 0; i < 100; ++i) frame();  // warm the scratch lists; the obstacle's hit
  if (coins.empty() || coins.front().obj->p_IsPooled) {
    state.SkipWithError("the coins were collected");
    return;
  }

  const long before = bench::Allocations();
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] =
      double(bench::Allocations() - before) / double(state.iterations());
  state.counters["rails_here"] = double(player.m_planeScanPoints.size());
  state.counters["rails_ahead"] = double(player.m_forwardScanPoints.size());
  double objects = 0;
  for (MapPiece* piece : pieces)
    if (piece) objects += double(piece->trackObjects().size());
  state.counters["objects"] = objects;
}
BENCHMARK(BM_PlayerFrameOnABusyStretch);

}  // namespace

BENCHMARK_MAIN();
