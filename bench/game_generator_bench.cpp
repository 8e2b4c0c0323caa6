// The track generator over the shipped levels: a frame of UpdatePlayer that
// changes no piece, starting a run (which builds its first scene), and the
// placement of a busy piece's decks from warm pools.

#include <benchmark/benchmark.h>

#include "bench/support/CountingAllocator.h"

#include "engine/content/Resources.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/gameplay/traveller/SceneTraveler.h"
#include "tests/game/gameplay/generator/ShippedObjects.h"

namespace {

struct Run {
  Run() : engine(engine::EngineConfig{.seed = 7}) {
    GeneratorHooks& hooks = Generator::Hooks();
    hooks.PlayerTraveler = [this] { return &traveler; };
    hooks.ResetPlayer = [this] { level = 1; };
    hooks.GetLevel = [this] { return level; };
    hooks.SetLevel = [this](int l) { level = l; };
    hooks.Distance = [] { return 0.0f; };
    auto& object = engine.CreateObject("Generator", nullptr, false);
    generator = &object.AddComponent<Generator>();
    generator->m_SceneDefinitions = engine::Resources::Load<SceneGroup>("Levels/SceneGroup");
    shipped::WireObjects(*generator);
    object.SetActive(true);
    engine.Step();
  }
  engine::Engine engine;
  SceneTraveler traveler;
  int level = 1;
  Generator* generator = nullptr;
};

void BM_UpdatePlayerWithoutPieceChange(benchmark::State& state) {
  Run run;
  run.generator->StartGenerator(nullptr);
  for (int i = 0; i < 30; ++i) {  // instance the models ahead, warm the pools
    run.engine.Step();
    run.generator->UpdatePlayer(nullptr, false, 1);
  }
  // Each call starts from the same place, so that however many calls run, no
  // piece changes.
  const SceneTraveler start = run.traveler;
  const long before = bench::Allocations();
  for (auto _ : state) {
    run.traveler = start;
    benchmark::DoNotOptimize(run.generator->UpdatePlayer(nullptr, false, 0.01f));
  }
  state.counters["allocs_per_call"] =
      double(bench::Allocations() - before) / double(state.iterations());
}
BENCHMARK(BM_UpdatePlayerWithoutPieceChange);

void BM_StartRunBuildsTheFirstScene(benchmark::State& state) {
  Run run;
  for (auto _ : state) {
    run.generator->StartGenerator(nullptr);
    state.PauseTiming();
    run.generator->StopGenerator();
    run.engine.Step();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartRunBuildsTheFirstScene)->Unit(benchmark::kMicrosecond);

// The shipped piece whose decks may place the most.
Piece* BusiestPiece(SceneGroup& group) {
  Piece* busiest = nullptr;
  int most = -1;
  auto consider = [&](Piece& p) {
    int n = p.m_tracks.m_pickB;
    for (const Deck& d : p.m_decks) n += d.m_pickB;
    if (n > most) {
      most = n;
      busiest = &p;
    }
  };
  for (Scene& scene : group.m_scenes)
    for (Section& s : scene.m_sections)
      for (Pieces& g : s.m_piecesGroup)
        for (Piece& p : g.m_pieces) consider(p);
  return busiest;
}

void BM_PlaceTheDecksOfABusyPiece(benchmark::State& state) {
  Run run;
  run.generator->StartGenerator(nullptr);  // makes the pools
  run.generator->StopGenerator();
  Piece* piece = BusiestPiece(*run.generator->m_SceneDefinitions);
  MapPiece map;
  map.Place(nullptr, piece, 0);
  // The model alone: the decks wait aside while it is instanced.
  auto freshModel = [&] {
    Deck tracks;
    std::vector<Deck> decks;
    std::swap(tracks, piece->m_tracks);
    std::swap(decks, piece->m_decks);
    map.InstanciateTrackPiece();
    std::swap(tracks, piece->m_tracks);
    std::swap(decks, piece->m_decks);
  };
  long allocations = 0;
  size_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    freshModel();  // gives the last placement back to the pools
    run.generator->powerupTime(Generator::MIN_POWERUP_TIME);
    const long before = bench::Allocations();
    state.ResumeTiming();
    map.InstanciateTrackObjects(piece->m_tracks);
    for (Deck& deck : piece->m_decks) map.InstanciateTrackObjects(deck);
    state.PauseTiming();
    allocations += bench::Allocations() - before;
    objects += map.trackObjects().size();
    state.ResumeTiming();
  }
  state.counters["allocs_per_piece"] = double(allocations) / double(state.iterations());
  state.counters["objects_per_piece"] = double(objects) / double(state.iterations());
}
BENCHMARK(BM_PlaceTheDecksOfABusyPiece)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
