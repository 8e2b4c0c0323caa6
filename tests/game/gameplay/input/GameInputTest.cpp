// The game input driven by scripted devices, frame by frame: swipes, the
// controller's pushes, buttons and triggers, the keyboard, the tilt sources
// and the single instance.

#include "game/gameplay/input/GameInput.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/ui/hud/GameHUD.h"
#include "tests/engine/EngineTest.h"

namespace {

using engine::ScriptedInput;
using engine::Vector2;
using Input = PlayerController::Input;
using S = ScriptedInput;

constexpr float kEps = 1e-5f;

// The lean the player asks for from a tilt input (above the dead zone).
float LeanFor(float input) {
  const float c = (std::fabs(input) - 0.09f) * (1 / 0.91f) * 3;
  return std::copysign(std::min(c, 1.25f), input);
}

class GameInputTest : public engine::testing::EngineTest {
 protected:
  void MakePlayer() {
    player = &engine.CreateObject("Player").AddComponent<PlayerController>();
    // Only what the commands reach is under test, not the player's frame.
    player->SetEnabled(false);
    auto state = MakeState<TrolleyIdle>();
    state->canLean = true;
    player->currentState(state);
  }

  GameInput& MakeInput() {
    input = &engine.CreateObject("GameInput").AddComponent<GameInput>();
    return *input;
  }

  ScriptedInput& Play(ScriptedInput script) {
    return engine.Service<engine::InputService>().Use(std::move(script));
  }

  PlayerController* player = nullptr;
  GameInput* input = nullptr;
};

// A finger goes down at (100, 100), moves twice and lifts, a frame each.
TEST_F(GameInputTest, SwipeFiresMidGestureOnceItIsLongerThanTheMinimum) {
  const struct {
    Vector2 step, second;  // the second move's offset from the start
    Input afterFirstMove;
    Input afterAll;
  } cases[] = {
      {{40, 0}, {40, 0}, Input::None, Input::None},  // exactly the minimum: nothing
      {{41, 0}, {41, 0}, Input::Right, Input::Right},
      {{-41, 0}, {-41, 0}, Input::Left, Input::Left},
      {{0, 41}, {0, 41}, Input::Up, Input::Up},  // screen y grows upwards
      {{0, -41}, {0, -41}, Input::Down, Input::Down},
      {{35, 20}, {35, 20}, Input::Right, Input::Right},
      {{20, 10}, {40, 20}, Input::None, Input::Right},  // 22 px, then 45 px
      // Used up by the first move: the second one gives nothing.
      {{41, 0}, {0, 200}, Input::Right, Input::Right},
      {{50, 50}, {150, 50}, Input::None, Input::None},  // near-diagonal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.step.x << "," << c.step.y);
    const int64_t f = engine.FrameCount();
    ScriptedInput script;
    script.TouchDown(S::AtFrame(f), 0, {100, 100});
    script.TouchMove(S::AtFrame(f + 1), 0, Vector2(100, 100) + c.step);
    script.TouchMove(S::AtFrame(f + 2), 0, Vector2(100, 100) + c.second);
    script.TouchUp(S::AtFrame(f + 3), 0);
    if (!player) MakePlayer();
    if (!input) MakeInput();
    Play(std::move(script));
    player->_inputBuffer = Input::None;

    Steps(2);
    EXPECT_EQ(player->_inputBuffer, c.afterFirstMove);
    EXPECT_TRUE(input->m_IsDown);
    Steps(3);
    EXPECT_EQ(player->_inputBuffer, c.afterAll);
    EXPECT_FALSE(input->m_IsDown);
  }
}

TEST_F(GameInputTest, ShortSwipeReleasedGivesNothingAndOnlyTheFirstTouchCounts) {
  MakePlayer();
  MakeInput();
  ScriptedInput script;
  script.TouchDown(S::AtFrame(0), 0, {100, 100});
  script.TouchMove(S::AtFrame(1), 0, {130, 100});
  script.TouchUp(S::AtFrame(2), 0);
  // A second finger swipes far while the first rests.
  script.TouchDown(S::AtFrame(4), 0, {100, 100});
  script.TouchDown(S::AtFrame(5), 1, {300, 100});
  script.TouchMove(S::AtFrame(6), 1, {300, 400});
  script.TouchUp(S::AtFrame(7), 1);
  Play(std::move(script));
  Steps(9);
  EXPECT_EQ(player->_inputBuffer, Input::None);
  EXPECT_TRUE(input->m_IsDown);  // the first finger is still down
}

// A push held for a number of 1/60 s frames, also while the game is paused
// (the hold is measured in real time).
TEST_F(GameInputTest, ControllerShortPushSwitchesOnReleaseLongPushTilts) {
  MakePlayer();
  MakeInput();
  ScriptedInput& script = Play(ScriptedInput());
  script.SetControllers(S::AtFrame(0), {"Pad"});
  Steps(1);
  const struct {
    int frames;
    float timeScale;
    float horizontal;
    Input buffered;
    bool tilting;
  } cases[] = {
      {6, 1, 1, Input::Right, false},                                 // 0.1 s
      {6, 1, -1, Input::Left, false}, {30, 1, 1, Input::None, true},  // 0.5 s
      {30, 1, -1, Input::None, true}, {30, 0, 1, Input::None, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.frames << " frames at " << c.horizontal << " scale " << c.timeScale);
    engine::Time::SetTimeScale(c.timeScale);
    player->_inputBuffer = Input::None;
    const int64_t f = engine.FrameCount();
    script.SetAxis(S::AtFrame(f), engine::Axis::Horizontal, c.horizontal);
    script.SetAxis(S::AtFrame(f + c.frames), engine::Axis::Horizontal, 0);

    Steps(c.frames);
    EXPECT_EQ(player->_inputBuffer, Input::None);  // nothing before the release
    EXPECT_FLOAT_EQ(input->_tiltAmount, c.tilting ? c.horizontal : 0);
    if (c.tilting) {
      EXPECT_NEAR(player->_desiredTilt, 1.25f * c.horizontal, kEps);
    }
    Steps(2);
    EXPECT_EQ(player->_inputBuffer, c.buffered);
    EXPECT_FALSE(input->willGoRight || input->willGoLeft);
  }
  engine::Time::SetTimeScale(1);
}

// One frame per case; the controller is connected throughout.
TEST_F(GameInputTest, ControllerButtonsAxesAndTriggers) {
  MakePlayer();
  MakeInput();
  ScriptedInput& script = Play(ScriptedInput());
  script.SetControllers(S::AtFrame(0), {"Pad"});
  Steps(1);
  const struct {
    const char* name;
    std::function<void(ScriptedInput&, int64_t)> act;
    Input buffered;
    float tilt;
  } cases[] = {
      {"button 0",
       [](auto& s, int64_t f) { s.Hold(S::AtFrame(f), "Joystick1Button0", S::Frames(1)); },
       Input::Up, 0},
      {"stick up",
       [](auto& s, int64_t f) {
         s.SetAxis(S::AtFrame(f), engine::Axis::Vertical, 0.8f);
         s.SetAxis(S::AtFrame(f + 1), engine::Axis::Vertical, 0);
       },
       Input::Up, 0},
      {"stick down",
       [](auto& s, int64_t f) {
         s.SetAxis(S::AtFrame(f), engine::Axis::Vertical, -0.8f);
         s.SetAxis(S::AtFrame(f + 1), engine::Axis::Vertical, 0);
       },
       Input::Down, 0},
      // Exactly the threshold is no push.
      {"stick at threshold",
       [](auto& s, int64_t f) {
         s.SetAxis(S::AtFrame(f), engine::Axis::Vertical, 0.75f);
         s.SetAxis(S::AtFrame(f + 1), engine::Axis::Vertical, 0);
       },
       Input::None, 0},
      // With no push pending the triggers drive the tilt, negated.
      {"triggers",
       [](auto& s, int64_t f) { s.SetAxis(S::AtFrame(f), engine::Axis::Triggers, 0.3f); },
       Input::None, -0.3f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    player->_inputBuffer = Input::None;
    c.act(script, engine.FrameCount());
    Steps(1);
    EXPECT_EQ(player->_inputBuffer, c.buffered);
    EXPECT_FLOAT_EQ(input->_tiltAmount, c.tilt);
    Steps(1);
  }
  EXPECT_NEAR(player->_desiredTilt, LeanFor(-0.3f), kEps);
}

// In one frame a controller jump and a swipe: the swipe comes later and wins.
TEST_F(GameInputTest, SwipeReplacesTheControllerCommandOfTheSameFrame) {
  MakePlayer();
  MakeInput();
  ScriptedInput script;
  script.SetControllers(S::AtFrame(0), {"Pad"});
  script.TouchDown(S::AtFrame(0), 0, {100, 100});
  script.Press(S::AtFrame(1), "Joystick1Button0");
  script.TouchMove(S::AtFrame(1), 0, {200, 100});
  Play(std::move(script));
  Steps(2);
  EXPECT_EQ(player->_inputBuffer, Input::Right);
}

TEST_F(GameInputTest, KeysGiveTheCommandsOnTheFrameTheyGoDown) {
  MakePlayer();
  MakeInput();
  ScriptedInput& script = Play(ScriptedInput());
  const struct {
    engine::Key key;
    Input buffered;
  } cases[] = {
      {engine::Key::A, Input::Left},  {engine::Key::LeftArrow, Input::Left},
      {engine::Key::D, Input::Right}, {engine::Key::RightArrow, Input::Right},
      {engine::Key::W, Input::Up},    {engine::Key::UpArrow, Input::Up},
      {engine::Key::S, Input::Down},  {engine::Key::DownArrow, Input::Down},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.key));
    player->_inputBuffer = Input::None;
    script.Hold(S::AtFrame(engine.FrameCount()), c.key, S::Frames(3));
    Steps(1);
    EXPECT_EQ(player->_inputBuffer, c.buffered);
    player->_inputBuffer = Input::None;
    Steps(3);  // held, then released: nothing more
    EXPECT_EQ(player->_inputBuffer, Input::None);
  }
}

// The tilt source of each frame: the kept value with the on-screen buttons,
// else (a HUD without them, or no HUD) the accelerometer, unless a controller tilted.
TEST_F(GameInputTest, TiltComesFromTheKeptValueOrTheAccelerometer) {
  MakePlayer();
  MakeInput();
  ScriptedInput& script = Play(ScriptedInput());
  script.Tilt(S::AtFrame(0), {0.3f, 0, 0});
  const struct {
    bool hud, onScreen, controller;
    float lean;
  } cases[] = {
      {false, false, false, LeanFor(0.3f)},
      {true, true, false, LeanFor(0.6f)},
      {true, false, false, LeanFor(0.3f)},
      // The triggers' tilt (none pulled: 0) is not undone by the accelerometer.
      {true, false, true, 0},
  };
  engine::Ref<engine::Object> hud;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hud << c.onScreen << c.controller);
    engine.Destroy(hud);
    if (c.hud) {
      GameHUD& made = engine.CreateObject("HUD").AddComponent<GameHUD>();
      made.useOnScreenTilt = c.onScreen;
      hud = &made.Owner();
    }
    // The HUD gives up its on-screen tilt for good once the device tilts, so those cases
    // keep the device level.
    script.Tilt(S::AtFrame(engine.FrameCount()), {c.onScreen ? 0.0f : 0.3f, 0, 0});
    script.SetControllers(S::AtFrame(engine.FrameCount()), c.controller
                                                               ? std::vector<std::string>{"Pad"}
                                                               : std::vector<std::string>{});
    input->_tiltAmount = 0.6f;
    player->_desiredTilt = 0;
    Steps(1);
    EXPECT_NEAR(player->_desiredTilt, c.lean, kEps);
  }
}

TEST_F(GameInputTest, SetTiltAccumulatesWithinTheRange) {
  GameInput& in = MakeInput();
  const struct {
    float add, after;
  } steps[] = {
      {0.6f, 0.6f}, {0.6f, 1}, {-0.3f, 0.7f}, {std::numeric_limits<float>::quiet_NaN(), 0.7f},
      {-5, -1},
  };
  for (const auto& s : steps) {
    in.SetTilt(s.add);
    EXPECT_FLOAT_EQ(in._tiltAmount, s.after) << s.add;
  }
}

TEST_F(GameInputTest, SecondInstanceDestroysItsOwnObject) {
  GameInput& first = MakeInput();
  engine::SceneObject& other = engine.CreateObject("Other");
  other.AddComponent<GameInput>();
  const engine::Ref<engine::SceneObject> otherRef(&other);
  EXPECT_FALSE(otherRef);
  EXPECT_TRUE(GameInput::Instance().Is(&first));

  engine.Destroy(engine::Ref<engine::Object>(&first.Owner()));
  EXPECT_FALSE(GameInput::Instance());
}

TEST_F(GameInputTest, NothingIsReadWithoutAPlayer) {
  MakeInput();
  ScriptedInput script;
  script.SetControllers(S::AtFrame(0), {"Pad"});
  script.SetAxis(S::AtFrame(0), engine::Axis::Horizontal, 1);
  script.TouchDown(S::AtFrame(0), 0, {100, 100});
  script.SetAxis(S::AtFrame(2), engine::Axis::Horizontal, 0);
  Play(std::move(script));
  Steps(3);
  EXPECT_FALSE(input->m_IsDown);
  EXPECT_FALSE(input->willGoRight);
  EXPECT_EQ(input->m_PrevHorizontal, 0);
}

}  // namespace
