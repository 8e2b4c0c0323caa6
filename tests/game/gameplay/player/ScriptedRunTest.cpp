// A Trainyard run on the shipped game scene played from the scripted input
// file that the pelk executable also runs: swipes switch lanes, jump and slam,
// a swipe during a switch waits in the buffer and the newest one wins, and the
// accelerometer leans the trolley, each checked frame by frame against the
// rails.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Application.h"
#include "game/gameplay/player/PlayerController.h"
#include "gtest/gtest.h"
#include "tests/support/RunFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Vector3;
using JumpState = PlayerController::JumpState;

// What the frame left behind.
struct Sample {
  int64_t frame = 0;
  JumpState state = JumpState::None;
  int mask = 7;
  int rail = -1;
  Vector3 rail_position;  // the traveller's place on its rail
  Vector3 up;
  Vector3 right;
  Vector3 trolley;   // the trolley root
  float height = 0;  // of the trolley root above the rail
  float lean = 0;
  float roll = 0;  // degrees between the tilting part and the player's frame
};

class ScriptedRun : public ::testing::Test {
 protected:
  ScriptedRun()
      : dir(fs::temp_directory_path() / ("pelk-scripted-" + std::to_string(::getpid()))),
        engine(engine::EngineConfig{.fixedStep = 1.0 / 60, .seed = 5}) {
    fs::remove_all(dir);
    // A profile that has seen the tutorial: the run starts in the yard.
    RunFixture::PutProfile(dir, RunFixture::NoTutorialProfile());
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    auto script = engine::ScriptedInput::LoadFile(fs::path(PELK_TEST_FIXTURES) / "input" /
                                                  "trainyard_run.txt");
    EXPECT_TRUE(script.has_value());
    if (script) {
      engine.Service<engine::Application>().SetHasTouch(script->UsesTouch());
      engine.Service<engine::InputService>().Use(std::move(*script));
    }
    RunFixture::AddRunScene(engine);
    EXPECT_TRUE(engine.LoadScene(RunFixture::kSceneName));
  }
  ~ScriptedRun() override { fs::remove_all(dir); }

  Sample Step() {
    engine.Step();
    Sample s;
    const PlayerController& p = *PlayerController::Instance();
    s.frame = engine::Time::FrameCount() - 1;
    s.state = p.CurrentJumpState();
    s.mask = p._heightMask;
    s.rail = p.m_playerTraveler.GetTrackIndex();
    s.rail_position = p.m_playerTraveler.position();
    s.up = p.GetTransform().Up();
    s.right = p.GetTransform().Right();
    s.trolley = p.m_Trolley->Position();
    s.height = Vector3::Dot(s.trolley - s.rail_position, s.up);
    s.lean = p._cartTilt;
    s.roll = engine::Quaternion::Angle(p.m_TiltTransform->Rotation(), p.GetTransform().Rotation());
    return s;
  }

  // The first frame at or after from in which the manoeuvre starts.
  int Find(const std::vector<Sample>& run, JumpState state, int from) {
    for (int i = from; i < int(run.size()); ++i)
      if (run[size_t(i)].state == state && (i == 0 || run[size_t(i) - 1].state != state)) return i;
    return -1;
  }

  fs::path dir;
  engine::Engine engine;
};

TEST_F(ScriptedRun, SwipesAndTiltSteerTheTrolleyOverTheRails) {
  std::vector<Sample> run;
  for (int i = 0; i < 700; ++i) run.push_back(Step());
  ASSERT_TRUE(PlayerController::Instance()->Enabled()) << "the run ended";

  // A lane switch: the player moves onto the neighbouring rail at once while the
  // trolley glides across from the old one, in the air (mask 14), and lands on
  // the new rail 0.45 s later.
  auto checkSwitch = [&](int from, JumpState state, float side) -> int {
    SCOPED_TRACE(from);
    const int start = Find(run, state, from);
    EXPECT_GT(start, from);
    EXPECT_LE(start, from + 3) << "the swipe fires within its three frames";
    if (start <= from) return -1;
    const Sample& before = run[size_t(start) - 1];
    const Sample& first = run[size_t(start)];
    EXPECT_NE(first.rail, before.rail);
    const float step = Vector3::Dot(first.rail_position - before.rail_position, before.right);
    EXPECT_GT(step * side, 2.0f) << "the new rail lies on that side, 2 to 5 units away";
    EXPECT_LT(step * side, 5.5f);
    float lastGap = 1e9f;
    int landed = -1;
    for (int i = start; i < start + 40; ++i) {
      const Sample& s = run[size_t(i)];
      const float gap = std::abs(Vector3::Dot(s.trolley - s.rail_position, s.right));
      if (s.state != state) {
        landed = i;
        break;
      }
      EXPECT_EQ(s.mask, 14);
      EXPECT_EQ(s.rail, first.rail);
      EXPECT_LE(gap, lastGap + 1e-3f) << "frame " << s.frame << " glides towards the new rail";
      lastGap = gap;
    }
    EXPECT_GT(landed, 0);
    // 0.45 s at 1/60 s: the 27th frame brings the remaining time to 0.
    EXPECT_EQ(landed - start, 27);
    return landed;
  };

  checkSwitch(120, JumpState::JumpRight, 1);
  checkSwitch(200, JumpState::JumpLeft, -1);
  const int buffered = checkSwitch(260, JumpState::JumpLeft, -1);
  // The up and down swipes came during that switch: the newer one (down) waited
  // and runs in the landing frame, and the jump never runs.
  ASSERT_GT(buffered, 0);
  EXPECT_EQ(run[size_t(buffered)].state, JumpState::Slam);
  EXPECT_EQ(run[size_t(buffered)].mask, 3);
  for (int i = 255; i < 355; ++i) EXPECT_NE(run[size_t(i)].state, JumpState::JumpUp);
  checkSwitch(360, JumpState::JumpRight, 1);

  // The jump: up and back onto the same rail after 0.6 s.
  const int jump = Find(run, JumpState::JumpUp, 415);
  ASSERT_GT(jump, 415);
  float peak = 0;
  for (int i = jump; i < jump + 36; ++i) {
    const Sample& s = run[size_t(i)];
    EXPECT_EQ(s.state, JumpState::JumpUp) << "frame " << s.frame;
    EXPECT_EQ(s.mask, 14);
    EXPECT_EQ(s.rail, run[size_t(jump) - 1].rail);
    peak = std::max(peak, s.height);
  }
  EXPECT_GT(peak, 0.5f);
  EXPECT_NE(run[size_t(jump) + 36].state, JumpState::JumpUp);

  // The slam: ducked (mask 3) on the rail.
  const int slam = Find(run, JumpState::Slam, 495);
  ASSERT_GT(slam, 495);
  EXPECT_EQ(run[size_t(slam)].mask, 3);
  EXPECT_NEAR(run[size_t(slam)].height, 0, 1e-3f);

  // The lean: towards 1.25 while the phone is tilted, rolled by 35 degrees a
  // unit, and back when it is held level.
  EXPECT_EQ(run[559].lean, 0);
  const Sample& leaning = run[619];
  EXPECT_NEAR(leaning.lean, 1.25f, 1e-3f);
  EXPECT_NEAR(leaning.roll, 1.25f * 35, 0.1f);
  EXPECT_LT(run[699].lean, 0.2f);
  for (const Sample& s : run) EXPECT_LE(std::abs(s.lean), 1.25f + 1e-5f);
}

}  // namespace
