// Frame cost of the engine core: the update walk, routine resumption and the
// liveness test. Heap allocations are counted by the benchmarks' allocator.

#include <benchmark/benchmark.h>

#include "bench/support/CountingAllocator.h"

#include "engine/core/Engine.h"

namespace {

struct Empty : engine::Behaviour {
  void Update() override {}
};

struct Waiter : engine::Behaviour {
  engine::Routine Loop() {
    while (true) co_await engine::NextFrame();
  }
};

void BM_FrameWith1000EmptyUpdates(benchmark::State& state) {
  engine::Engine engine;
  for (int i = 0; i < 1000; ++i) engine.CreateObject("o").AddComponent<Empty>();
  for (int i = 0; i < 10; ++i) engine.Step();  // past the first frames' start steps
  const long before = bench::Allocations();
  for (auto _ : state) engine.Step();
  state.counters["allocs_per_frame"] =
      double(bench::Allocations() - before) / double(state.iterations());
}
BENCHMARK(BM_FrameWith1000EmptyUpdates);

void BM_EmptyFrame(benchmark::State& state) {
  engine::Engine engine;
  for (auto _ : state) engine.Step();
}
BENCHMARK(BM_EmptyFrame);

// A frame of N routines that each wait one frame; per-routine cost is the
// frame time over N.
void BM_ResumeRoutines(benchmark::State& state) {
  const int n = int(state.range(0));
  engine::Engine engine;
  auto& w = engine.CreateObject("w").AddComponent<Waiter>();
  for (int i = 0; i < n; ++i) w.StartRoutine(w.Loop());
  engine.Step();
  const long before = bench::Allocations();
  for (auto _ : state) engine.Step();
  state.counters["allocs_per_frame"] =
      double(bench::Allocations() - before) / double(state.iterations());
  state.counters["per_resume"] =
      benchmark::Counter(double(n) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeRoutines)->Arg(10000);

void BM_RefLiveness(benchmark::State& state) {
  engine::Engine engine;
  auto& o = engine.CreateObject("o");
  engine::Ref<engine::SceneObject> ref(o);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ref);
    bool alive = bool(ref);
    benchmark::DoNotOptimize(alive);
  }
}
BENCHMARK(BM_RefLiveness);

}  // namespace

BENCHMARK_MAIN();
