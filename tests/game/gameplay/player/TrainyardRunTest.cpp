// A whole run on the shipped game scene with the real trolley states, started
// by the run fixture through the run controller: the trolley waits at the start, speeds up by the
// speed model frame after frame (target from the run distance, friction, slope, the cap and the
// acceleration), hands over from the start state to the running one at top speed, keeps to its
// rail, counts the distance, and repeats exactly for a seed and a step. The run is about the
// speed model: the trolley is made invincible and no power-up is placed, so that the track's
// objects neither slow it nor take it over (the contacts have runs of their own).

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/level/Worlds.h"
#include "game/gameplay/player/PlayerController.h"
#include "gtest/gtest.h"
#include "tests/support/RunFixture.h"

namespace {

namespace fs = std::filesystem;

struct Frame {
  float distance = 0;
  float speed = 0;
  bool operator==(const Frame&) const = default;
};

class TrainyardRun {
 public:
  explicit TrainyardRun(uint32_t seed, double step)
      : dir(fs::temp_directory_path() / ("pelk-trainyard-" + std::to_string(::getpid()))),
        engine(engine::EngineConfig{.fixedStep = step, .seed = seed}) {
    fs::remove_all(dir);
    // A profile that has seen the tutorial: the run starts in the yard.
    RunFixture::PutProfile(dir, RunFixture::NoTutorialProfile());
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    RunFixture::AddRunScene(engine);
    EXPECT_TRUE(engine.LoadScene(RunFixture::kSceneName));
    Player().SetCheatInvincibility(true);
    // A full battery: a low one sends the track into the pit stop, whose marker stops the trolley.
    Player().SetCheatNoEnergyDrain(true);
  }
  ~TrainyardRun() { fs::remove_all(dir); }

  // One frame, with the power-up timer held back so that none is placed.
  void Step() {
    if (Generator* generator = Generator::Instance().Get()) generator->powerupTime(0);
    engine.Step();
  }

  PlayerController& Player() { return *PlayerController::Instance(); }

  fs::path dir;
  engine::Engine engine;
};

// Whether the trolley is in the start state or the running one.
template <class T>
bool Is(PlayerController& player) {
  return dynamic_cast<T*>(player.currentState().get()) != nullptr;
}

TEST(TrainyardRun, TheSpeedFollowsTheModelUpToTheHandOver) {
  const double dt = 1.0 / 60;
  TrainyardRun run(5, dt);
  // The running trolley's model: the yard's scenes only, since the surf world has its own.
  Generator::Instance()->m_SkywispAllowSceneForce = true;
  Generator::Instance()->m_SkywispForceScene = WorldsEnum::trainyard;
  // The knock intro: the trolley waits at the start.
  for (int i = 0; i < 30; ++i) run.Step();
  PlayerController& player = run.Player();
  ASSERT_TRUE(Is<DoNothingState>(player));
  ASSERT_EQ(Generator::Instance()->CurrentScene()->m_name, "Trainyard");
  EXPECT_EQ(player.distance(), 0);
  EXPECT_GT(player.PlayTime(), 0);

  int frames = 0;
  while (!Is<TrolleySpeedUp>(player) && frames++ < 120) run.Step();
  ASSERT_TRUE(Is<TrolleySpeedUp>(player));

  // Each frame's speed is the model's step from the last one: the target for
  // the distance so far, the slope of the trolley as last placed.
  struct Row {
    float distance, target, speed;
  };
  std::vector<Row> rows;
  float lowestSlope = 0, highestSlope = 0, checkedFrom = 0;
  int handOver = -1;
  for (int frame = 0; frame < 200 * 60 && handOver < 0; ++frame) {
    const float before = TrolleyState::Speed();
    const float target = TrolleyState::CalculateTrolleySpeed(false);
    const float slope = engine::Vector3::Dot(player.TrolleyForward(), engine::Vector3::Up());
    const float distance = player.distance();
    run.Step();
    ASSERT_TRUE(player.Enabled()) << "the run ended at " << distance;
    // The step read the slope as last placed; the check reads it as placed now,
    // which differs a little on the steeper slopes.
    const float expected = TrolleyState::CalculateModifiedTrolleySpeed(target, before, float(dt));
    ASSERT_NEAR(TrolleyState::Speed(), expected, 1e-3f * expected)
        << "frame " << frame << " at " << distance << " in "
        << Generator::Instance()->CurrentScene()->m_name << ", state "
        << typeid(*player.currentState()).name();
    // On its rail: no manoeuvre runs, so the root stands at the rail's place.
    const SceneTraveler& at = player.m_playerTraveler;
    const engine::Vector3 rail =
        at.position() + at.cameraRotation() * engine::Vector3::Up() * player._jumpCurve.Evaluate(1);
    ASSERT_LT((player.m_Trolley->Position() - rail).Magnitude(), 1e-3f) << "frame " << frame;
    ASSERT_EQ(player.m_Trolley->Rotation(), at.rotation()) << "frame " << frame;
    lowestSlope = std::min(lowestSlope, slope);
    highestSlope = std::max(highestSlope, slope);
    if (rows.empty() || distance >= rows.back().distance + 1000)
      rows.push_back({distance, target, before});
    if (Is<TrolleyIdle>(player)) handOver = frame;
    checkedFrom = distance;
  }
  ASSERT_GT(handOver, 0) << "no hand-over by " << checkedFrom;
  EXPECT_GE(TrolleyState::Speed(), 55.0f);
  // Without a hit, top speed comes at about 6045 units at multiplier 1.
  EXPECT_GT(player.distance(), 6000.0f);
  EXPECT_LT(player.distance(), 7000.0f);
  EXPECT_LT(lowestSlope, -0.01f) << "the run met downhill stretches";
  EXPECT_GT(highestSlope, 0.01f) << "and uphill ones";

  // The speed lags its growing target by a few units: it starts at 25 above a
  // target of 21.08 and gains at most 5 units a second.
  ASSERT_GE(rows.size(), 6u);
  EXPECT_FLOAT_EQ(rows[0].speed, 25.0f);
  EXPECT_NEAR(rows[0].target, 21.08f, 0.01f);
  for (size_t i = 1; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].distance);
    EXPECT_NEAR(rows[i].target, std::min(40 * std::log10(0.003f * rows[i].distance + 3) + 2, 55.0f),
                1e-3f);
    EXPECT_LT(rows[i].target - rows[i].speed, 3.0f);
    EXPECT_GT(rows[i].target - rows[i].speed, -3.0f);
  }
}

TEST(TrainyardRun, RepeatsForTheSameSeedAndStep) {
  auto trace = [](uint32_t seed, double step) {
    TrainyardRun run(seed, step);
    std::vector<Frame> frames;
    float moved = 0;
    for (int i = 0; i < 30 * 60; ++i) {
      const float before = run.Player().distance();
      run.Step();
      moved += run.Player().distance() - before;
      frames.push_back({run.Player().distance(), TrolleyState::Speed()});
    }
    EXPECT_GT(frames.back().distance, 500.0f);
    EXPECT_EQ(moved, frames.back().distance);
    return frames;
  };
  const std::vector<Frame> first = trace(7, 1.0 / 60);
  EXPECT_EQ(trace(7, 1.0 / 60), first);
  EXPECT_NE(trace(7, 1.0 / 50), first);
}

}  // namespace
