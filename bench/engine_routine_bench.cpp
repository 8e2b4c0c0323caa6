// What a waiting routine costs next to a bare coroutine: the resume of a
// routine waiting a frame against std::coroutine_handle::resume() of a
// coroutine that suspends with std::suspend_always, in the same program, and
// stopping every routine of a behaviour at two sizes (the cost must grow with
// the count, not its square). Heap allocations are counted by the benchmarks'
// allocator.

#include <benchmark/benchmark.h>

#include <coroutine>
#include <exception>
#include <vector>

#include "bench/support/CountingAllocator.h"

#include "engine/core/Engine.h"

namespace {

// The floor: a coroutine that suspends at every step and nothing else.
struct Bare {
  struct promise_type {
    Bare get_return_object() {
      return Bare{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  std::coroutine_handle<promise_type> handle;
};

Bare Spin() {
  for (;;) co_await std::suspend_always{};
}

struct Waiter : engine::Behaviour {
  engine::Routine Loop() {
    for (;;) co_await engine::NextFrame();
  }
};

benchmark::Counter PerResume(benchmark::State& state, int n) {
  return benchmark::Counter(double(n) * double(state.iterations()),
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BareResume(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<std::coroutine_handle<>> handles;
  for (int i = 0; i < n; ++i) handles.push_back(Spin().handle);
  for (auto h : handles) h.resume();  // into the loop
  for (auto _ : state)
    for (auto h : handles) h.resume();
  state.counters["per_resume"] = PerResume(state, n);
  for (auto h : handles) h.destroy();
}
BENCHMARK(BM_BareResume)->Arg(1000)->Arg(10000);

// One frame of n routines that each wait a frame; the frame's own cost is
// included in the per-resume figure.
void BM_RoutineResume(benchmark::State& state) {
  const int n = int(state.range(0));
  engine::Engine engine;
  auto& w = engine.CreateObject("w").AddComponent<Waiter>();
  for (int i = 0; i < n; ++i) w.StartRoutine(w.Loop());
  for (int i = 0; i < 3; ++i) engine.Step();
  const long before = bench::Allocations();
  for (auto _ : state) engine.Step();
  state.counters["allocs_per_frame"] =
      double(bench::Allocations() - before) / double(state.iterations());
  state.counters["per_resume"] = PerResume(state, n);
}
BENCHMARK(BM_RoutineResume)->Arg(1000)->Arg(10000);

// StopAllRoutines on a behaviour running n routines (starting them is not timed).
void BM_StopAllRoutines(benchmark::State& state) {
  const int n = int(state.range(0));
  engine::Engine engine;
  auto& w = engine.CreateObject("w").AddComponent<Waiter>();
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < n; ++i) w.StartRoutine(w.Loop());
    state.ResumeTiming();
    w.StopAllRoutines();
  }
  state.counters["per_routine"] = PerResume(state, n);
}
BENCHMARK(BM_StopAllRoutines)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
