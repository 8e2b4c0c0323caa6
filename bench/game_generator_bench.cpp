// The track generator over the shipped levels: a frame of UpdatePlayer that
// changes no piece, and starting a run (which builds its first scene).

#include <benchmark/benchmark.h>

#include "bench/support/CountingAllocator.h"

#include "engine/content/Resources.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/traveller/SceneTraveler.h"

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
  const long before = bench::Allocations();
  for (auto _ : state) benchmark::DoNotOptimize(run.generator->UpdatePlayer(nullptr, false, 0.01f));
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

}  // namespace

BENCHMARK_MAIN();
