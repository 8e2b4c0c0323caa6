// One availability test of a placement, as the menu widgets poll it, on a built sector in
// silent mode: the game's call, the manager's lookup and its three profile reads, and the
// sector's entries asked in order. The provider answers at once and records nothing, so the
// figure is the game's own cost; it allocates nothing.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "game/online/adverts/AdProviderRegistry.h"
#include "game/online/adverts/PelkAdverts.h"
#include "game/online/client/DuskNetter.h"
#include "game/profile/User.h"

namespace {

class QuietProvider : public IAdProvider {
 public:
  explicit QuietProvider(std::string name) : m_Name(std::move(name)) {}
  void init(const std::map<std::string, std::any>&, const std::vector<std::string>&) override {}
  std::string getName() const override { return m_Name; }
  bool isAvailable(AdType, const std::optional<std::string>&) override { return true; }
  void showAd(AdType, const std::optional<std::string>&, ResultCallback callback) override {
    if (callback) callback(AdvertDisplayResult::Complete);
  }
  bool isEnabled() const override { return true; }
  void setEnabled(bool) override {}

 private:
  std::string m_Name;
};

class NullNetter : public DuskNetter {
 public:
  void Send(std::shared_ptr<DuskNetRequest>, const std::optional<Options>&) override {}
};

void BM_IsAdSectorAvailable(benchmark::State& state) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("pelk-adverts-bench-" + std::to_string(::getpid()));
  {
    engine::Engine engine(engine::EngineConfig{.seed = 3});
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    engine.CreateObject("Profile").AddComponent<User>();
    for (const char* name : {"StandInA", "StandInB"})
      AdProviderRegistry::Register(
          name, [](const std::string& n) { return std::make_shared<QuietProvider>(n); });
    PelkAdverts& adverts = engine.CreateObject("PelkAdverts").AddComponent<PelkAdverts>();
    engine.Step();
    adverts.AdManager()->Init(std::make_shared<NullNetter>(), "1.9.5", PelkAdverts::APP_TIER);
    bool available = adverts.IsAdSectorAvailable(PelkAdverts::AdSector::WATERFALL);
    const long before = bench::Allocations();
    for (auto _ : state) {
      available = adverts.IsAdSectorAvailable(PelkAdverts::AdSector::WATERFALL);
      benchmark::DoNotOptimize(available);
    }
    state.counters["allocs_per_call"] =
        double(bench::Allocations() - before) / double(state.iterations());
    state.counters["available"] = available;
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IsAdSectorAvailable);

}  // namespace

BENCHMARK_MAIN();
