// The free camera flown through the paused run with scripted touches on a
// fixed step: shown through the console's "Toggle Freecam", a lone finger's
// drag turns it on real time, two fingers spread apart fly it forward, and
// lifting the fingers ends the drag.

#include "game/gameplay/camera/FreeCam.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/gameplay/camera/GameCam.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using S = engine::ScriptedInput;

constexpr float kStep = 1.0f / 64;

class FreeCamTest : public ::testing::Test {
 protected:
  FreeCamTest() {
    engine.Logs().Subscribe([this](const engine::LogLine& l) { lines.push_back(l); });
    script = &engine.Service<engine::InputService>().Use(S());
    console = &engine.CreateObject("Skywisp").AddComponent<Skywisp>();
    engine::SceneObject& run = engine.CreateObject("GameCam");
    run.AddComponent<engine::Camera>();
    run.GetTransform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(10, 20, 0));
    run.AddComponent<GameCam>();
    free = &engine.CreateObject("FreeCam").AddComponent<FreeCam>();
    engine.Step();
  }

  void Toggle() {
    for (size_t i = 0; i < console->m_CustomFunctions->size(); ++i)
      if ((*console->m_CustomFunctions)[i].m_DisplayName == "Toggle Freecam")
        return console->RunFunction(int(i));
    FAIL() << "no \"Toggle Freecam\"";
  }

  // The frame that the next Step runs.
  S::When Next(int later = 0) const { return S::AtFrame(engine.FrameCount() + later); }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Step();
  }
  int CountLines(engine::LogType type, std::string_view fragment) const {
    int n = 0;
    for (const auto& l : lines) n += l.type == type && l.text.find(fragment) != std::string::npos;
    return n;
  }

  std::vector<engine::LogLine> lines;
  engine::Engine engine{engine::EngineConfig{.fixedStep = kStep, .seed = 3}};
  S* script = nullptr;
  Skywisp* console = nullptr;
  FreeCam* free = nullptr;
};

TEST_F(FreeCamTest, HiddenAtWakeAndShownWhereTheRunCameraStands) {
  EXPECT_FALSE(free->Owner().ActiveSelf());
  engine::SceneObject& second = engine.CreateObject("Second");
  second.AddComponent<FreeCam>();
  EXPECT_FALSE(second.ActiveSelf());
  EXPECT_EQ(CountLines(engine::LogType::Warning, "DEFINED"), 1);

  engine::Time::SetTimeScale(1);
  Toggle();
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_TRUE(free->Owner().ActiveSelf());
  EXPECT_EQ(free->GetTransform().Position(), GameCam::Instance()->GetTransform().Position());
  EXPECT_EQ(free->GetTransform().Rotation(), GameCam::Instance()->GetTransform().Rotation());
}

TEST_F(FreeCamTest, ALoneFingerTurnsItFromTheFrameAfterItsDragBegins) {
  Toggle();
  engine.Step();
  const Quaternion start = free->GetTransform().Rotation();
  script->TouchDown(Next(), 1, {100, 100});
  engine.Step();
  EXPECT_TRUE(free->m_DragActive);
  EXPECT_TRUE(engine::Input::CursorLocked());
  EXPECT_EQ(free->GetTransform().Rotation(), start);

  // 16 px right and 8 px up on a 1/64 s frame: 2 degrees about world up,
  // then -1 degree about its own right axis.
  script->TouchMove(Next(), 1, {116, 108});
  engine.Step();
  const Quaternion expected = Quaternion::AngleAxis(16 * kStep * 8, Vector3::Up()) * start *
                              Quaternion::AngleAxis(-8 * kStep * 8, Vector3::Right());
  EXPECT_LT(Quaternion::Angle(free->GetTransform().Rotation(), expected), 1e-3f);

  // Held still, it stays; lifting the finger ends the drag and frees the cursor.
  engine.Step();
  EXPECT_LT(Quaternion::Angle(free->GetTransform().Rotation(), expected), 1e-3f);
  script->TouchUp(Next(), 1);
  Steps(2);
  EXPECT_FALSE(free->m_DragActive);
  EXPECT_FALSE(engine::Input::CursorLocked());
}

TEST_F(FreeCamTest, ADragBegunBesideASecondFingerDoesNotTurnIt) {
  Toggle();
  script->TouchDown(Next(), 1, {100, 100});
  script->TouchDown(Next(), 2, {300, 100});
  engine.Step();
  script->TouchUp(Next(), 2);
  Steps(2);
  const Quaternion start = free->GetTransform().Rotation();
  script->TouchMove(Next(), 1, {150, 140});
  engine.Step();
  EXPECT_FALSE(free->m_DragActive);
  EXPECT_EQ(free->GetTransform().Rotation(), start);
}

TEST_F(FreeCamTest, SpreadFingersKeepItFlyingForwardUntilAFreshFingerResetsTheSpeed) {
  Toggle();
  engine.Step();
  free->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));  // its forward is world +x
  const Vector3 start = free->GetTransform().Position();
  script->TouchDown(Next(), 1, {100, 100});
  script->TouchDown(Next(), 2, {200, 100});
  engine.Step();
  EXPECT_EQ(free->m_PinchValue, 0);
  script->TouchMove(Next(), 1, {80, 100});
  script->TouchMove(Next(), 2, {220, 100});  // 40 px wider: clamped to 8
  engine.Step();
  EXPECT_EQ(free->m_PinchValue, 8);
  // Held still, the speed stays: 8 x dt x 8 x 0.5 along its own forward.
  Vector3 before = free->GetTransform().Position();
  engine.Step();
  Vector3 moved = free->GetTransform().Position() - before;
  EXPECT_NEAR(moved.x, 8 * kStep * 8 * 0.5f, 1e-4f);
  EXPECT_NEAR(moved.y, 0, 1e-5f);
  EXPECT_NEAR(moved.z, 0, 1e-4f);
  EXPECT_GT(free->GetTransform().Position().x, start.x);

  // Lifting one finger keeps the value but stops the flight; a fresh finger resets it.
  script->TouchUp(Next(), 2);
  Steps(2);
  EXPECT_EQ(free->m_PinchValue, 8);
  before = free->GetTransform().Position();
  engine.Step();
  EXPECT_EQ(free->GetTransform().Position(), before);
  script->TouchDown(Next(), 3, {300, 300});
  engine.Step();
  EXPECT_EQ(free->m_PinchValue, 0);
}

TEST_F(FreeCamTest, WithoutAFreeCameraActivateAndDeactivateDoNothing) {
  engine.Destroy(free->Owner());
  engine.Step();
  FreeCam::Activate();
  FreeCam::Deactivate();
  EXPECT_FALSE(FreeCam::Instance());
}

}  // namespace
