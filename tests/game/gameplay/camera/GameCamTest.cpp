// The run camera stepped frame by frame on a fixed step with a seeded shared
// generator: blends, turns and places itself late in the frame, shakes, tilts
// down, publishes its view for the billboards, stands still at time scale 0,
// and switches to the free camera from the console.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/gameplay/Constants.h"
#include "game/gameplay/camera/FreeCam.h"
#include "game/gameplay/camera/GameCam.h"
#include "game/gameplay/environment/Billboard.h"
#include "game/gameplay/generator/Generator.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// The offset used throughout these tests, in the camera's own axes: it has no sideways part.
const Vector3 kFollow{0, Constants::CameraOffsetY, Constants::CameraOffsetZ};

// Owns its engine instead of using the shared fixture, so that derived fixtures can choose another
// frame length. The fixed seed makes the random draws repeatable.
class GameCamTest : public ::testing::Test {
 protected:
  // A step of 1/64 s: half a second and a second are whole frame counts.
  explicit GameCamTest(double step = 1.0 / 64)
      : engine(engine::EngineConfig{.fixedStep = step, .seed = 9}) {
    // Subscribed before any object exists, so lines logged while the components wake are captured
    // too.
    engine.Logs().Subscribe([this](const engine::LogLine& l) { lines.push_back(l); });
  }

  // The console first, so the camera's wake registers its function.
  void Boot(bool withConsole = false, bool withFreeCam = false) {
    if (withConsole) console = &engine.CreateObject("Skywisp").AddComponent<Skywisp>();
    engine::SceneObject& object = engine.CreateObject("GameCam");
    camera = &object.AddComponent<engine::Camera>();
    cam = &object.AddComponent<GameCam>();
    // Optional, because the toggle has to work differently when there is no free camera.
    if (withFreeCam) free = &engine.CreateObject("FreeCam").AddComponent<FreeCam>();
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Step();
  }

  // Gives the function's index for RunFunction, or -1 if there is no console, no function list or
  // no such name.
  int FunctionSlot(std::string_view name) const {
    if (!console || !console->m_CustomFunctions) return -1;
    for (size_t i = 0; i < console->m_CustomFunctions->size(); ++i)
      if ((*console->m_CustomFunctions)[i].m_DisplayName == name) return int(i);
    return -1;
  }

  // Declared before the engine, so it is destroyed after it: the log subscription writes into this
  // list for as long as the engine lives.
  std::vector<engine::LogLine> lines;
  engine::Engine engine;
  Skywisp* console = nullptr;
  engine::Camera* camera = nullptr;
  GameCam* cam = nullptr;
  FreeCam* free = nullptr;
};

TEST_F(GameCamTest, StartsAtThePartsValuesAndKeepsAPlacementMadeBeforeItWakes) {
  Boot();
  EXPECT_EQ(cam->_currentOffset, kFollow);
  EXPECT_EQ(cam->_blendStartOffset, Vector3::Zero());
  EXPECT_EQ(cam->_blendTargetOffset, Vector3::Zero());
  EXPECT_EQ(cam->_currentFov, 60);
  EXPECT_EQ(cam->_blendTime, 1);
  EXPECT_EQ(cam->_totalShakeTime, 1);
  // Zero means that no blend is running; a finished blend returns to this state.
  EXPECT_EQ(cam->_blendCurrent, 0);
  EXPECT_EQ(cam->_targetRotation, Quaternion::Identity());
  EXPECT_EQ(cam->_camera.Get(), camera);
  EXPECT_EQ(GameCam::Instance().Get(), cam);

  // A camera placed while its object is still inactive keeps that rotation.
  engine::SceneObject& late = engine.CreateObject("Later", nullptr, false);
  // This rotation differs from the one set below, so a wake that read it from the transform would
  // show up as 90 instead of 30 degrees.
  late.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
  GameCam& second = late.AddComponent<GameCam>();
  const Quaternion placed = Quaternion::Euler(0, 30, 0);
  second.SetCamera(Vector3::Zero(), placed, kFollow, 60);
  late.SetActive(true);
  EXPECT_EQ(second._currentRotation, placed);
}

TEST_F(GameCamTest, ARocketEndingHalfWayBlendsBackFromTheFieldOfViewReached) {
  Boot();
  cam->BlendCamera(kFollow, Constants::RocketFieldOfView, 1);
  Steps(32);  // 0.5 s
  // Half of the one-second blend has passed, so the value stands halfway, 10 above its start of
  // 60.
  EXPECT_FLOAT_EQ(cam->_currentFov, 70);
  EXPECT_FLOAT_EQ(camera->FieldOfView(), 70);
  // The new blend must start at the 70 just reached; starting at the rocket's full value would
  // make the view jump.
  cam->BlendCamera(kFollow, Constants::FieldOfView, 1);
  // One second is 64 frames, so after 63 the blend is still short of its end and the next step
  // completes it. Since 1/64 has an exact binary form, the frame times add up without rounding.
  Steps(63);
  EXPECT_GT(cam->_currentFov, 60);
  engine.Step();
  EXPECT_EQ(cam->_currentFov, 60);
  EXPECT_EQ(camera->FieldOfView(), 60);
  EXPECT_EQ(cam->_blendCurrent, 0);
  // No blend running: nothing pulls the values any more.
  Steps(10);
  EXPECT_EQ(cam->_currentFov, 60);
  EXPECT_EQ(cam->_currentOffset, kFollow);
}

TEST_F(GameCamTest, TurnsTowardsItsTargetPlacesItselfInItsOwnAxesAndTiltsDown) {
  Boot();
  const Quaternion turned = Quaternion::Euler(0, 90, 0);
  const Vector3 target{10, 0, 5};
  // SetCamera fixes the starting state, and Position then sets only the goal, so the turn begins
  // at the identity rotation.
  cam->SetCamera(target, Quaternion::Identity(), kFollow, 60);
  cam->Position(target, turned);
  engine.Step();
  // 1/64 s turns by dt x 6 of the way; the untilted rotation is kept.
  const Quaternion expected = Quaternion::Slerp(Quaternion::Identity(), turned, 6.0f / 64);
  EXPECT_LT(Quaternion::Angle(cam->_currentRotation, expected), 1e-3f);
  // The offset is rotated by the untilted rotation, so the downward tilt changes the view but not
  // the place.
  const Vector3 position = target + expected * kFollow;
  EXPECT_LT((cam->GetTransform().Position() - position).Magnitude(), 1e-4f);
  // The tilt exists only in the transform; if it were stored in _currentRotation it would build up
  // from frame to frame.
  const float tilt = Quaternion::Angle(cam->GetTransform().Rotation(), cam->_currentRotation);
  EXPECT_NEAR(tilt, Constants::CameraLookDown, 1e-2f);
  // Tilted down: the view points below the untilted forward.
  EXPECT_LT(Billboard::s_CameraView.y, 0);
  // The published values equal the transform after the step, so they are written after the camera
  // has been placed.
  EXPECT_EQ(Billboard::s_CameraPosition, cam->GetTransform().Position());
  EXPECT_EQ(Billboard::s_Direction, cam->GetTransform().Rotation());
  EXPECT_NEAR(Billboard::s_CameraView.Magnitude(), 1, 1e-5f);
}

class SlowFrames : public GameCamTest {
 protected:
  // At this step dt x 6 is 1, the whole way to the target in a single frame.
  SlowFrames() : GameCamTest(1.0 / 6) {}
};

TEST_F(SlowFrames, ASixthOfASecondSnapsToTheTargetRotation) {
  Boot();
  const Quaternion turned = Quaternion::Euler(0, 120, 0);
  cam->Position(Vector3::Zero(), turned);
  engine.Step();
  EXPECT_LT(Quaternion::Angle(cam->_currentRotation, turned), 1e-3f);
}

class SixtiethFrames : public GameCamTest {
 protected:
  // At 1/60 s the 0.2 s damage shake lasts 12 frames, and its halfway point falls on frame 6.
  SixtiethFrames() : GameCamTest(1.0 / 60) {}
};

// The shake's share k of a frame is what the frame's draws moved the camera
// by, against the draws taken again from the same generator state.
TEST_F(SixtiethFrames, AHitShakeFadesLinearlyOverItsTime) {
  Boot();
  GameCam& c = *cam;
  engine::Engine& e = engine;
  c.SetCamera(Vector3::Zero(), Quaternion::Identity(), kFollow, 60);
  // One step before the shake leaves the camera at rest at kFollow, the point from which the
  // movement is measured.
  e.Step();
  c.Shake(Constants::DamageShakeTime, Constants::DamageShakeHorizontal,
          Constants::DamageShakeVertical);
  std::vector<float> shares;
  for (int frame = 0; frame <= 13; ++frame) {
    // Takes the frame's two draws in advance and then restores the state, so the step draws the
    // same numbers. The order matters: horizontal first, then vertical.
    const engine::RandomState before = engine::Random::State();
    const float rx = engine::Random::Range(-0.16f, 0.16f);
    const float ry = engine::Random::Range(-0.04f, 0.04f);
    engine::Random::SetState(before);
    e.Step();
    // With the target at zero and no rotation, the camera rests at kFollow, so the difference is
    // the shake alone.
    const Vector3 moved = c.GetTransform().Position() - kFollow;
    // The next line divides by this draw.
    ASSERT_NE(rx, 0);
    shares.push_back(moved.x / rx);
    // Both axes must fade by the same share, so the share found on x also predicts y.
    EXPECT_NEAR(moved.y, moved.x / rx * ry, 1e-5f) << "frame " << frame;
  }
  EXPECT_NEAR(shares[0], 1, 1e-4f);     // 0 s: full
  EXPECT_NEAR(shares[6], 0.5f, 1e-3f);  // 0.1 s: half
  EXPECT_NEAR(shares[12], 0, 1e-4f);    // 0.2 s: gone
  EXPECT_EQ(c._shakeTime, 0);
  // Compared exactly: once the time is used up, nothing of the shake may remain.
  EXPECT_EQ(shares[13], 0);
  // A shake of no length does nothing and divides by nothing.
  c.Shake(0, 1, 1);
  e.Step();
  EXPECT_LT((c.GetTransform().Position() - kFollow).Magnitude(), 1e-6f);
}

TEST_F(GameCamTest, EveryMovingFrameDrawsTwiceFromTheSharedGenerator) {
  Boot();
  const engine::RandomState before = engine::Random::State();
  // A range of zero width still advances the generator. The camera draws even without a shake, so
  // leaving the draws out would shift the numbers for everything else that uses the shared
  // generator.
  engine::Random::Range(0.0f, 0.0f);
  engine::Random::Range(0.0f, 0.0f);
  const engine::RandomState twoDraws = engine::Random::State();
  // Puts the generator back, so the step starts from the same state as the two draws above.
  engine::Random::SetState(before);
  engine.Step();
  EXPECT_EQ(engine::Random::State(), twoDraws);
}

TEST_F(GameCamTest, AtTimeScaleZeroNothingMovesAndNoBillboardDataIsWritten) {
  Boot();
  // A blend, a shake and a turn are all started, so each has something left to do when time stops.
  cam->BlendCamera({1, 2, 3}, 80, 1);
  cam->Shake(1, 1, 1);
  cam->Position({5, 5, 5}, Quaternion::Euler(0, 45, 0));
  engine.Step();
  const Vector3 position = cam->GetTransform().Position();
  const Quaternion rotation = cam->GetTransform().Rotation();
  const float blendLeft = cam->_blendCurrent, shakeLeft = cam->_shakeTime;
  // Marker values that the camera would not publish by itself here; any write during the frozen
  // frames would replace them.
  Billboard::s_CameraPosition = {7, 7, 7};
  Billboard::s_CameraView = Vector3::Zero();
  Billboard::s_Direction = Quaternion::Identity();
  // Captured after the last moving frame, so the comparison at the end shows that frozen frames
  // draw nothing.
  const engine::RandomState random = engine::Random::State();
  engine::Time::SetTimeScale(0);
  Steps(5);
  EXPECT_EQ(cam->GetTransform().Position(), position);
  EXPECT_EQ(cam->GetTransform().Rotation(), rotation);
  EXPECT_EQ(cam->_blendCurrent, blendLeft);
  EXPECT_EQ(cam->_shakeTime, shakeLeft);
  EXPECT_EQ(Billboard::s_CameraPosition, Vector3(7, 7, 7));
  EXPECT_EQ(Billboard::s_CameraView, Vector3::Zero());
  EXPECT_EQ(Billboard::s_Direction, Quaternion::Identity());
  EXPECT_EQ(engine::Random::State(), random);
}

TEST_F(GameCamTest, TwoFreecamTogglesRestoreTheTimeScale) {
  Boot(true, true);
  ASSERT_FALSE(free->Owner().ActiveSelf());  // hidden from its wake
  const int slot = FunctionSlot("Toggle Freecam");
  ASSERT_GE(slot, 0);
  cam->Position({0, 0, 10}, Quaternion::Identity());
  engine.Step();
  // A scale other than 1 shows that the second toggle restores the saved value and not a fixed
  // default.
  engine::Time::SetTimeScale(0.5f);
  console->RunFunction(slot);
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_TRUE(free->Owner().ActiveSelf());
  // Only the Camera component is switched off; the run camera's object is not hidden.
  EXPECT_FALSE(camera->Enabled());
  EXPECT_EQ(free->GetTransform().Position(), cam->GetTransform().Position());
  EXPECT_EQ(free->GetTransform().Rotation(), cam->GetTransform().Rotation());
  engine.Step();
  console->RunFunction(slot);
  EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
  EXPECT_FALSE(free->Owner().ActiveSelf());
  EXPECT_TRUE(camera->Enabled());
}

TEST_F(GameCamTest, WithoutAFreeCameraTheToggleOnlyLogs) {
  Boot(true, false);
  const int slot = FunctionSlot("Toggle Freecam");
  // Stops the test here if the function is not registered, since -1 is no valid index for
  // RunFunction.
  ASSERT_GE(slot, 0);
  for (int i = 0; i < 2; ++i) {
    console->RunFunction(slot);
    // Time must keep running, because no free camera exists whose closing could start it again.
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_TRUE(camera->Enabled());
  }
  int logged = 0;
  for (const auto& l : lines) logged += l.text.find("Toggle Freecam") != std::string::npos;
  // One line for each of the two calls.
  EXPECT_EQ(logged, 2);
  // The console outlives the camera: the call then reaches nothing.
  engine.Destroy(cam->Owner());
  // Destroy is completed by this step; only then does the console call find no camera.
  engine.Step();
  console->RunFunction(slot);
  EXPECT_EQ(engine::Time::TimeScale(), 1);
}

TEST_F(GameCamTest, TheGeneratorActivatesTheRunCamera) {
  Boot();
  cam->Owner().SetActive(false);
  // The hook must stay set while the camera's object is inactive, since its purpose is to switch
  // that object on.
  ASSERT_TRUE(Generator::Hooks().ActivateRunCamera);
  Generator::Hooks().ActivateRunCamera();
  EXPECT_TRUE(cam->Owner().ActiveSelf());
}

}  // namespace
