// The engine frame against the floor it stands on: one frame of 1,000 idle
// behaviours beside a bare loop making one virtual call per heap object, and
// the cost of following a ref (checked in every build) beside the liveness
// test and a raw pointer.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Engine.h"

namespace {

struct Idle : engine::Behaviour {
  void Update() override {}
};

void BM_EngineFrame1000Idle(benchmark::State& state) {
  engine::Engine engine;
  for (int i = 0; i < 1000; ++i) engine.CreateObject("o").AddComponent<Idle>();
  for (int i = 0; i < 10; ++i) engine.Step();
  const long before = bench::Allocations();
  for (auto _ : state) engine.Step();
  state.counters["allocs_per_frame"] =
      double(bench::Allocations() - before) / double(state.iterations());
}
BENCHMARK(BM_EngineFrame1000Idle);

struct Base {
  virtual ~Base() = default;
  virtual void Update() = 0;
};
struct Leaf : Base {
  void Update() override {}
};

void BM_BareVirtualLoop1000(benchmark::State& state) {
  std::vector<std::unique_ptr<Base>> objects;
  for (int i = 0; i < 1000; ++i) objects.push_back(std::make_unique<Leaf>());
  for (auto _ : state)
    for (auto& o : objects) {
      Base* p = o.get();
      benchmark::DoNotOptimize(p);  // the type stays unknown: a real virtual call
      p->Update();
    }
}
BENCHMARK(BM_BareVirtualLoop1000);

// The same loop over objects the size of a behaviour, each allocated beside an
// object the size of its scene object, as the heap holds components.
struct SizedLeaf : Base {
  void Update() override {}
  char body[sizeof(Idle) - sizeof(Base)];
};

void BM_BareVirtualLoop1000Sized(benchmark::State& state) {
  std::vector<std::unique_ptr<Base>> objects;
  std::vector<std::unique_ptr<char[]>> neighbours;
  for (int i = 0; i < 1000; ++i) {
    neighbours.push_back(std::make_unique<char[]>(sizeof(engine::SceneObject)));
    objects.push_back(std::make_unique<SizedLeaf>());
  }
  for (auto _ : state)
    for (auto& o : objects) {
      Base* p = o.get();
      benchmark::DoNotOptimize(p);
      p->Update();
    }
}
BENCHMARK(BM_BareVirtualLoop1000Sized);

void BM_RefLivenessTest(benchmark::State& state) {
  engine::Engine engine;
  engine::Ref<engine::SceneObject> ref(engine.CreateObject("o"));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ref);
    bool alive = bool(ref);
    benchmark::DoNotOptimize(alive);
  }
}
BENCHMARK(BM_RefLivenessTest);

void BM_RefFollowChecked(benchmark::State& state) {
  engine::Engine engine;
  engine::Ref<engine::SceneObject> ref(engine.CreateObject("o"));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ref);
    engine::SceneObject* p = ref.operator->();
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_RefFollowChecked);

void BM_RawPointerFollow(benchmark::State& state) {
  engine::Engine engine;
  engine::SceneObject* raw = &engine.CreateObject("o");
  for (auto _ : state) {
    benchmark::DoNotOptimize(raw);
    engine::SceneObject* p = raw;
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_RawPointerFollow);

struct Probe : engine::EngineService {
  explicit Probe(engine::Engine&) {}
};

void BM_ServiceLookup(benchmark::State& state) {
  engine::Engine engine;
  engine.Service<Probe>();
  for (auto _ : state) {
    Probe& p = engine.Service<Probe>();
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_ServiceLookup);

}  // namespace

BENCHMARK_MAIN();
