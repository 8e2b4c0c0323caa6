// The clock, the shared generator and per-engine services as the engine owns them.

#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

TEST(EngineRandom, SeededEnginesDrawTheSameSequence) {
  std::vector<int> first, second;
  for (auto* out : {&first, &second}) {
    Engine engine(EngineConfig{.seed = 1234});
    engine.Step();  // the engine itself never draws
    for (int i = 0; i < 8; ++i) out->push_back(Random::Range(0, 95));
  }
  EXPECT_EQ(first, second);
  for (int v : first) EXPECT_TRUE(v >= 0 && v < 95) << v;
}

TEST_F(EngineTest, FrozenWallClockAdvancesWithRealTime) {
  engine.GetClock().SetWallClock(1'700'000'000'000);
  Time::SetTimeScale(0);  // real time runs on at scale 0
  Steps(60);
  EXPECT_EQ(engine.GetClock().UtcNowMs(), 1'700'000'001'000);
}

struct Counter : EngineService {
  explicit Counter(Engine& e) {
    e.AddFrameHook(FrameHook::FrameStart, [this] { ++frames; });
  }
  int frames = 0;
};

TEST_F(EngineTest, ServicesAreMadeOnceAndHookIntoTheFrame) {
  Counter& c = engine.Service<Counter>();
  EXPECT_EQ(&engine.Service<Counter>(), &c);
  Steps(3);
  EXPECT_EQ(c.frames, 3);
}

}  // namespace
}  // namespace engine::testing
