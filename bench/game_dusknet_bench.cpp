// Frame cost of the back-end client: the HTTP client's poll and the spool's step, idle and with
// one transfer in flight to a local stand-in node that holds it. Heap allocations are counted by
// the benchmarks' allocator.

#include <benchmark/benchmark.h>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Http.h"
#include "game/online/client/GenericConfiguration.h"
#include "game/online/dusknet/BasicDuskNetter.h"
#include "game/online/dusknet/DuskNetWWWSpool.h"
#include "tools/backend/Backend.h"

namespace {

void BM_PollWithNothingInFlight(benchmark::State& state) {
  engine::Engine engine;
  engine::HttpClient& http = engine.Service<engine::HttpClient>();
  const long before = bench::Allocations();
  for (auto _ : state) http.Poll();
  state.counters["allocs_per_poll"] =
      double(bench::Allocations() - before) / double(state.iterations());
}
BENCHMARK(BM_PollWithNothingInFlight);

// One frame with the spool and a netter: idle (arg 0) or with one transfer held open (arg 1).
void BM_FrameWithTheSpool(benchmark::State& state) {
  backend::Backend server(1);
  server.SetMode(0, {backend::Mode::Hang});
  {
    engine::Engine engine;
    engine.Service<engine::HttpClient>().SetTotalTimeoutMs(600000);
    engine.CreateObject("Spool").AddComponent<DuskNetWWWSpool>();
    auto netter = AuthenticatedDuskNetter::Create(
        state.range(0) ? std::vector<std::string>{server.Address(0)} : std::vector<std::string>{});
    for (int i = 0; i < 10; ++i) engine.Step();
    const long before = bench::Allocations();
    for (auto _ : state) engine.Step();
    state.counters["allocs_per_frame"] =
        double(bench::Allocations() - before) / double(state.iterations());
    state.counters["in_flight"] = double(engine.Service<engine::HttpClient>().InFlight());
  }
  server.Stop();
}
BENCHMARK(BM_FrameWithTheSpool)->Arg(0)->Arg(1);

// A scrambled reply that inflates far past the cap: the inflate stops at 16 MiB and raises.
void BM_CappedInflateOfAGzipBomb(benchmark::State& state) {
  const std::string key = "Z0123456789abcdef0123456789abcdef";
  const std::vector<uint8_t> bomb =
      EncryptedDuskNetter::Encrypt(std::vector<uint8_t>(size_t(64) << 20, ' '), key,
                                   EncryptedDuskNetter::CompressionMode::Compress);
  engine::Engine engine;  // the inflate's error line goes to its log
  for (auto _ : state) {
    try {
      EncryptedDuskNetter::Encrypt(bomb, key, EncryptedDuskNetter::CompressionMode::Decompress);
    } catch (const std::exception&) {
    }
  }
  state.counters["bomb_bytes"] = double(bomb.size());
}
BENCHMARK(BM_CappedInflateOfAGzipBomb)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
