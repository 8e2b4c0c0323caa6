/*
 * Plays input into the service and checks what game code reads through Input. Most tests build a
 * ScriptedInput, hand it over with Play, then step the engine and read keys, touches, axes and
 * sensors. The service works out phases, deltas and the down and up edges by comparing a frame
 * with the one before, so each step counts. Events are timed by frame number or by real time, and
 * at 60 frames a second frame n runs at (n + 1) / 60.
 */
#include "engine/input/InputService.h"

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

using S = ScriptedInput;

class InputTest : public EngineTest {
 protected:
  // The script is moved into the service; the reference returned is to the one being played and
  // can be asked whether it has finished.
  ScriptedInput& Play(ScriptedInput script) {
    return engine.Service<InputService>().Use(std::move(script));
  }
};

struct Seen {
  int64_t frame;
  TouchPhase phase;
  Vector2 position;
  Vector2 delta;
};

// Every touch of every frame, read after the frame ran.
std::vector<Seen> RecordTouches(Engine& engine, int frames) {
  std::vector<Seen> seen;
  for (int i = 0; i < frames; ++i) {
    // Read before the step, because stepping advances the count and the touches belong to the
    // frame just run.
    const int64_t frame = engine.FrameCount();
    engine.Step();
    for (const Touch& t : Input::Touches())
      seen.push_back({frame, t.phase, t.position, t.deltaPosition});
  }
  return seen;
}

TEST_F(InputTest, ReadsBeforeAnyFrameAreNeutral) {
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_EQ(Input::Acceleration(), Vector3(0, 0, 0));
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
  EXPECT_FALSE(Input::GetKey(Key::Escape));
  EXPECT_FALSE(Input::GetButtonDown("Joystick1Button0"));
  EXPECT_TRUE(Input::ControllerNames().empty());
  // The sensors count as present until a source says otherwise.
  EXPECT_TRUE(Input::AccelerometerPresent());
  EXPECT_TRUE(Input::GyroscopePresent());
  EXPECT_EQ(CountLines(LogType::Warning), 0);
}

TEST_F(InputTest, UnknownNamesAnswerNeutralWithOneWarningEach) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Input::GetAxisRaw("Sideways"), 0);
    EXPECT_FALSE(Input::GetKey("Hyper"));
    EXPECT_FALSE(Input::GetButton("Joystick1Button20"));
    EXPECT_FALSE(Input::GetControllerButtonDown(-1));
    // There are no touches, so index 0 is out of range and a default touch comes back. Unlike an
    // unknown name, this is logged on each call, hence three errors.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  }
  EXPECT_EQ(CountLines(LogType::Warning, "Sideways"), 1);
  EXPECT_EQ(CountLines(LogType::Warning, "Hyper"), 1);
  EXPECT_EQ(CountLines(LogType::Warning, "Joystick1Button20"), 1);
  EXPECT_EQ(CountLines(LogType::Warning, "controller button -1"), 1);
  EXPECT_EQ(CountLines(LogType::Error, "GetTouch"), 3);
}

// The same swipe scripted in frames and in real time (60 frames a second).
class SwipeTest : public InputTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SwipeTest, ArrivesAsBeganMovedEndedAlongTheLine) {
  ScriptedInput script;
  // Both forms describe the same swipe: 3/60 s falls on frame 2, and a length of 3/60 s ends it at
  // 6/60 s, on frame 5.
  if (GetParam())
    script.Swipe(S::AtTime(3 / 60.0), {100, 200}, {400, 200}, S::Seconds(3 / 60.0));
  else
    script.Swipe(S::AtFrame(2), {100, 200}, {400, 200}, S::Frames(3));
  Play(std::move(script));

  // Eight frames run past the end on frame 5, so a touch that lingered would show up as an extra
  // entry.
  auto seen = RecordTouches(engine, 8);
  const std::vector<Seen> expected = {
      {2, TouchPhase::Began, {100, 200}, {0, 0}},
      {3, TouchPhase::Moved, {200, 200}, {100, 0}},
      {4, TouchPhase::Moved, {300, 200}, {100, 0}},
      {5, TouchPhase::Ended, {400, 200}, {100, 0}},
  };
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].frame, expected[i].frame);
    EXPECT_EQ(seen[i].phase, expected[i].phase);
    // The real-time form divides times to find its place on the line, so a small rounding error is
    // allowed.
    EXPECT_NEAR(seen[i].position.x, expected[i].position.x, 1e-3);
    EXPECT_NEAR(seen[i].position.y, expected[i].position.y, 1e-3);
    EXPECT_NEAR(seen[i].delta.x, expected[i].delta.x, 1e-3);
    EXPECT_NEAR(seen[i].delta.y, expected[i].delta.y, 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(FramesOrSeconds, SwipeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Seconds" : "Frames"; });

TEST_F(InputTest, TapBeginsAndEndsInConsecutiveFramesOnFreshFingers) {
  ScriptedInput script;
  script.Tap(S::AtFrame(0), {640, 360});
  // On frame 1 the first tap is still lifting its finger, so the second has to take another one.
  script.Tap(S::AtFrame(1), {10, 20});
  Play(std::move(script));

  engine.Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(640, 360));

  engine.Step();  // the first ends while the second begins on another finger
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(640, 360));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  EXPECT_NE(Input::GetTouch(1).fingerId, Input::GetTouch(0).fingerId);

  engine.Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  // What is left is the second tap, which began a frame later and so ends a frame later.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  engine.Step();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, TiltHoldsUntilChanged) {
  ScriptedInput script;
  script.Tilt(S::AtFrame(1), {0.3f, 0, 0});
  script.Tilt(S::AtTime(4 / 60.0), {0, -1, 0});  // frame 3
  Play(std::move(script));

  // One entry for each frame: nothing on frame 0, the first tilt held over frames 1 and 2, the
  // second from frame 3 on.
  const std::vector<Vector3> expected = {
      {0, 0, 0}, {0.3f, 0, 0}, {0.3f, 0, 0}, {0, -1, 0}, {0, -1, 0}};
  for (size_t frame = 0; frame < expected.size(); ++frame) {
    engine.Step();
    const Vector3 a = Input::Acceleration();
    EXPECT_TRUE(a.x == expected[frame].x && a.y == expected[frame].y && a.z == expected[frame].z)
        << "frame " << frame << ": " << a.x << "," << a.y << "," << a.z;
  }
}

// Counts, from game code, the frames in which a key and a controller button
// read held, down and up.
struct Watcher : Behaviour {
  std::vector<int64_t> held, down, up, buttonDown, buttonUp;
  void Update() override {
    const int64_t f = Time::FrameCount();
    if (Input::GetKey(Key::Space)) held.push_back(f);
    if (Input::GetKeyDown("Space")) down.push_back(f);
    if (Input::GetKeyUp(Key::Space)) up.push_back(f);
    // The same button is asked for by name and by number, and a frame counts only when both agree.
    if (Input::GetButtonDown("Joystick1Button0") && Input::GetControllerButtonDown(0))
      buttonDown.push_back(f);
    if (Input::GetButtonUp("Joystick1Button0") && Input::GetControllerButtonUp(0))
      buttonUp.push_back(f);
  }
};

struct DownCase {
  const char* name;
  // At 0 the game is paused. Scripts and edges must still advance, as they follow frames and real
  // time, not scaled time.
  float timeScale;
  bool realTime;
};

class DownUpTest : public InputTest, public ::testing::WithParamInterface<DownCase> {};

TEST_P(DownUpTest, DownAndUpLastExactlyOneFrame) {
  Time::SetTimeScale(GetParam().timeScale);
  ScriptedInput script;
  // Frames 5 and 8 at 60 frames a second: real time (n + 1) / 60.
  auto at = [&](int frame) {
    // Frame 5 becomes 0.1 s and frame 8 becomes 0.15 s, the moments at which those frames run.
    return GetParam().realTime ? S::AtTime((frame + 1) / 60.0) : S::AtFrame(frame);
  };
  script.Press(at(5), Key::Space);
  script.Press(at(5), "Joystick1Button0");
  script.Release(at(8), Key::Space);
  script.Release(at(8), "Joystick1Button0");
  Play(std::move(script));
  auto& w = engine.CreateObject("watcher").AddComponent<Watcher>();

  Steps(12);
  // The release frame itself no longer reads as held, so a press on 5 and a release on 8 give
  // three frames.
  EXPECT_EQ(w.held, (std::vector<int64_t>{5, 6, 7}));
  EXPECT_EQ(w.down, (std::vector<int64_t>{5}));
  EXPECT_EQ(w.up, (std::vector<int64_t>{8}));
  EXPECT_EQ(w.buttonDown, (std::vector<int64_t>{5}));
  EXPECT_EQ(w.buttonUp, (std::vector<int64_t>{8}));
}

INSTANTIATE_TEST_SUITE_P(Scales, DownUpTest,
                         ::testing::Values(DownCase{"Frames", 1, false},
                                           DownCase{"Seconds", 1, true},
                                           DownCase{"FramesPaused", 0, false},
                                           DownCase{"SecondsPaused", 0, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(InputTest, HoldTimedInRealTimeIgnoresFrameLengthAndTimeScale) {
  Time::SetTimeScale(0);
  ScriptedInput script;
  script.Hold(S::AtFrame(0), Key::Return, S::Seconds(0.5));
  script.Hold(S::AtFrame(0), "Mouse1", S::Frames(2));
  auto& played = Play(std::move(script));

  std::vector<int64_t> held, mouse, up;
  for (int i = 0; i < 8; ++i) {
    // Each frame lasts 0.1 s of real time, far from the usual 1/60, which sets a hold measured in
    // seconds apart from one counted in frames.
    engine.Step(0.1);
    if (Input::GetKey(Key::Return)) held.push_back(i);
    if (Input::GetKeyUp(Key::Return)) up.push_back(i);
    if (Input::GetMouseButton(1)) mouse.push_back(i);
  }
  // Pressed at real time 0.1, released at 0.6.
  EXPECT_EQ(held, (std::vector<int64_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(up, (std::vector<int64_t>{5}));
  EXPECT_EQ(mouse, (std::vector<int64_t>{0, 1}));
  EXPECT_TRUE(played.Finished());
}

TEST_F(InputTest, SeveralFingersAtOnce) {
  ScriptedInput script;
  script.TouchDown(S::AtFrame(0), 0, {10, 10});
  script.TouchDown(S::AtFrame(1), 1, {20, 20});
  script.TouchDown(S::AtFrame(2), 2, {30, 30});
  script.Tap(S::AtFrame(2), {40, 40});  // takes the lowest free finger, 3
  script.TouchMove(S::AtFrame(3), 1, {25, 15});
  script.TouchUp(S::AtFrame(4), 0);
  script.TouchCancel(S::AtFrame(4), 2);
  Play(std::move(script));

  // Lists finger and phase in the order Input reports them, so the comparisons below check the
  // order too.
  auto phases = [] {
    std::vector<std::pair<int, TouchPhase>> out;
    for (const Touch& t : Input::Touches()) out.emplace_back(t.fingerId, t.phase);
    return out;
  };
  using P = TouchPhase;
  using List = std::vector<std::pair<int, TouchPhase>>;
  // Runs frames 0 to 2. Fingers 0 and 1 have not moved since they landed, while 2 and the tap's 3
  // are new.
  Steps(3);
  EXPECT_EQ(phases(), (List{{0, P::Stationary}, {1, P::Stationary}, {2, P::Began}, {3, P::Began}}));
  engine.Step();
  EXPECT_EQ(phases(), (List{{0, P::Stationary}, {1, P::Moved}, {2, P::Stationary}, {3, P::Ended}}));
  // Finger 1 went from (20, 20) to (25, 15).
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(5, -5));
  engine.Step();
  EXPECT_EQ(phases(), (List{{0, P::Ended}, {1, P::Stationary}, {2, P::Canceled}}));
  engine.Step();
  EXPECT_EQ(phases(), (List{{1, P::Stationary}}));
  // GetTouch takes a place in the list, not a finger id: with the others gone, finger 1 is now at
  // index 0.
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(25, 15));
  EXPECT_EQ(CountLines(LogType::Warning), 0);
}

// A front that simply stops listing a finger: it ends where it was.
struct DroppingSource : InputSource {
  void Update(RawInput& raw, int64_t frame, double) override {
    // The list is rebuilt for each frame, so a finger is down only while it is listed. Finger 4 is
    // at (0, 0) on frame 0, at (1, 0) on frame 1, and missing from then on.
    raw.touches.clear();
    if (frame < 2) raw.touches.push_back({4, {float(frame), 0}});
  }
};

TEST_F(InputTest, FingerDroppedBySourceEndsWhereItWas) {
  engine.Service<InputService>().SetSource(std::make_unique<DroppingSource>());
  Steps(2);
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The source says nothing about finger 4 in this frame, so the service supplies the Ended phase
  // itself, at the last known position, and drops the touch a frame later.
  engine.Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(1, 0));
  engine.Step();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, DeviceFactsAxesAndMouse) {
  ScriptedInput script;
  script.SetControllers(S::AtFrame(0), {"Pad A", "Pad B"});
  script.SetAccelerometer(S::AtFrame(0), false);
  script.SetGyroscope(S::AtFrame(1), false);
  script.SetAxis(S::AtFrame(0), Axis::Triggers, -0.5f);
  script.SetAxis(S::AtFrame(1), Axis::MouseScrollWheel, 2);
  script.MoveMouse(S::AtFrame(0), {320, 240});
  script.Press(S::AtFrame(0), "Mouse0");
  Play(std::move(script));

  engine.Step();
  EXPECT_EQ(Input::ControllerNames(), (std::vector<std::string>{"Pad A", "Pad B"}));
  EXPECT_FALSE(Input::AccelerometerPresent());
  EXPECT_TRUE(Input::GyroscopePresent());
  EXPECT_EQ(Input::GetAxisRaw("Triggers"), -0.5f);
  EXPECT_EQ(Input::MousePosition(), Vector2(320, 240));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  engine.Step();
  EXPECT_FALSE(Input::GyroscopePresent());
  // Set on frame 0 only: an axis keeps its value until the script changes it.
  EXPECT_EQ(Input::GetAxisRaw("Triggers"), -0.5f);
  EXPECT_EQ(Input::GetAxisRaw("Mouse ScrollWheel"), 2);
  EXPECT_TRUE(Input::GetMouseButton(0));
  // The button is still held, but its down edge belonged to the frame before.
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, CursorLockIsKeptByTheService) {
  EXPECT_FALSE(Input::CursorLocked());
  Input::SetCursorLocked(true);
  // Set through Input and read from the service, which shows that both use the same state.
  EXPECT_TRUE(engine.Service<InputService>().CursorLocked());
}

}  // namespace
}  // namespace engine::testing
