// The headless front's pacing against a wall clock of the test's own, its stop
// condition and its log filter.

#include "engine/platform/HeadlessFront.h"

#include <chrono>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

using namespace std::chrono_literals;
using WallTime = HeadlessFront::WallTime;

// A wall clock that moves only when the front sleeps or a frame works.
struct FakeWall {
  WallTime now{};
  int sleeps = 0;
  HeadlessFront::WallClock Clock() {
    return {[this] { return now; },
            [this](WallTime until) {
              ++sleeps;
              if (until > now) now = until;
            }};
  }
};

// Notes the wall time each frame starts at, and spends some of it working.
struct Worker : Behaviour {
  FakeWall* wall = nullptr;
  std::vector<WallTime> starts;
  std::chrono::steady_clock::duration work = 2ms;
  int slowFrame = -1;  // this frame takes a whole second
  void Update() override {
    starts.push_back(wall->now);
    wall->now += int(starts.size()) - 1 == slowFrame ? 1s : work;
  }
};

using HeadlessFrontTest = EngineTest;

constexpr double kStep = 1.0 / 60.0;
const auto kStepTime = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
    std::chrono::duration<double>(kStep));

TEST_F(HeadlessFrontTest, PacedFramesStartOneStepApart) {
  FakeWall wall;
  wall.now = WallTime{} + 100s;
  auto& worker = engine.CreateObject("worker").AddComponent<Worker>();
  worker.wall = &wall;
  HeadlessFront front(engine, false);
  front.PaceFrames(kStep, wall.Clock());
  front.Run(120, false);

  ASSERT_EQ(worker.starts.size(), 120u);
  for (size_t i = 0; i < worker.starts.size(); ++i)
    EXPECT_EQ(worker.starts[i], WallTime{} + 100s + kStepTime * int(i)) << i;
  EXPECT_EQ(wall.sleeps, 119);  // the first frame starts at once
}

TEST_F(HeadlessFrontTest, APacedRunFarBehindStartsAfreshInsteadOfRushing) {
  FakeWall wall;
  auto& worker = engine.CreateObject("worker").AddComponent<Worker>();
  worker.wall = &wall;
  worker.slowFrame = 10;
  HeadlessFront front(engine, false);
  front.PaceFrames(kStep, wall.Clock());
  front.Run(30, false);

  ASSERT_EQ(worker.starts.size(), 30u);
  // The frame after the slow one starts when it ends, and the rest one step apart.
  EXPECT_EQ(worker.starts[11], worker.starts[10] + 1s);
  for (size_t i = 12; i < worker.starts.size(); ++i)
    EXPECT_EQ(worker.starts[i] - worker.starts[i - 1], kStepTime) << i;
}

TEST_F(HeadlessFrontTest, UnpacedFramesNeverWaitAndAStopEndsTheRun) {
  FakeWall wall;
  auto& worker = engine.CreateObject("worker").AddComponent<Worker>();
  worker.wall = &wall;
  HeadlessFront front(engine, false);
  front.StopWhen([&] { return worker.starts.size() == 50; });
  front.Run(1000, false);
  EXPECT_EQ(worker.starts.size(), 50u);
  EXPECT_EQ(wall.sleeps, 0);
  EXPECT_EQ(worker.starts.back() - worker.starts.front(), 49 * 2ms);  // back to back

  // Pacing off again after it was on.
  front.StopWhen({});
  front.PaceFrames(kStep, wall.Clock());
  front.PaceFrames(0);
  front.Run(10, false);
  EXPECT_EQ(worker.starts.size(), 60u);
  EXPECT_EQ(wall.sleeps, 0);
}

TEST_F(HeadlessFrontTest, PacedToTheRealClock) {
  // A quarter second of frames at 60 a second on the steady clock.
  HeadlessFront front(engine, false);
  front.PaceFrames(kStep);
  const auto start = std::chrono::steady_clock::now();
  front.Run(15, false);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, 14 * kStepTime);
  EXPECT_LT(took, 2s);
}

TEST(LogLevel, WhatEachLevelShows) {
  struct Case {
    LogType type;
    bool error, warning, info;
  };
  const Case cases[] = {
      {LogType::Error, true, true, true},     {LogType::Assert, true, true, true},
      {LogType::Exception, true, true, true}, {LogType::Warning, false, true, true},
      {LogType::Info, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(LogTypeName(c.type));
    EXPECT_EQ(LevelShows(LogLevel::Error, c.type), c.error);
    EXPECT_EQ(LevelShows(LogLevel::Warning, c.type), c.warning);
    EXPECT_EQ(LevelShows(LogLevel::Info, c.type), c.info);
  }
}

}  // namespace
}  // namespace engine::testing
