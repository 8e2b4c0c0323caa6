/*
 * Plays short input scripts through a real engine and checks what the game would read from them.
 * Text goes through ScriptedInput::Parse or LoadFile, the resulting script is moved into
 * InputService, and the engine is stepped a frame at a time before the state is read. Scripts that
 * should be refused are judged by the empty result together with the error lines the fixture has
 * collected. Good and bad lines sit in tables, while timing, files and waiting for objects have
 * tests of their own.
 */
#include "engine/input/ScriptedInput.h"

#include <functional>

#include "engine/input/Input.h"
#include "engine/input/InputService.h"
#include "engine/io/Files.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

class ScriptTextTest : public EngineTest {
 protected:
  // Parses the text, plays it and runs one frame.
  bool RunOneFrame(std::string_view text) {
    // A refused script leaves the input service untouched, so false here means a parse failure and
    // never a frame that went wrong.
    auto script = ScriptedInput::Parse(text);
    if (!script) return false;
    engine.Service<InputService>().Use(std::move(*script));
    engine.Step();
    return true;
  }
  const InputState& State() { return engine.Service<InputService>().State(); }
};

// Pairs a script line with a check on the state after frame 0. The lambdas take `auto&`, which
// std::function binds to a const InputState, so a check can read the state but not change it.
struct GoodLine {
  const char* line;
  std::function<bool(const InputState&)> holds;
};

// Each line is played on a fresh engine for one frame.
const GoodLine kGoodLines[] = {
    {"frame 0 press Escape", [](auto& s) { return s.GetKeyDown(Key::Escape); }},
    {"time 0 press space", [](auto& s) { return s.GetKey(Key::Space); }},
    {"frame 0 press Joystick1Button19", [](auto& s) { return s.GetControllerButton(19); }},
    {"frame 0 press Mouse2", [](auto& s) { return s.GetMouseButton(2); }},
    {"frame 0 hold Alpha7 2f", [](auto& s) { return s.GetKey(Key::Alpha7); }},
    {"frame 0 hold F12 0.5s", [](auto& s) { return s.GetKey(Key::F12); }},
    {"frame 0 release Tab", [](auto& s) { return !s.GetKey(Key::Tab); }},
    {"frame 0 axis Horizontal 1", [](auto& s) { return s.GetAxisRaw(Axis::Horizontal) == 1; }},
    {"frame 0 axis \"Mouse ScrollWheel\" -1.5",
     [](auto& s) { return s.GetAxisRaw(Axis::MouseScrollWheel) == -1.5f; }},
    {"frame 0 tilt 0.3,0,-1",
     [](auto& s) { return s.acceleration.x == 0.3f && s.acceleration.z == -1; }},
    {"frame 0 mouse 10,20", [](auto& s) { return s.mousePosition == Vector2(10, 20); }},
    {"frame 0 tap 640,360",
     [](auto& s) { return s.touches.size() == 1 && s.touches[0].position == Vector2(640, 360); }},
    {"frame 0 swipe 0,0 10,0 0.5", [](auto& s) { return s.touches.size() == 1; }},
    {"frame 0 swipe 0,0 10,0 4f", [](auto& s) { return s.touches.size() == 1; }},
    {"frame 0 touch 7 down 1.5,2",
     [](auto& s) { return s.touches.size() == 1 && s.touches[0].fingerId == 7; }},
    {"frame 0 controllers \"Pad A\" PadB",
     [](auto& s) {
       // Quotes keep a space inside one name: two names are expected here, not three.
       return s.controllerNames == std::vector<std::string>{"Pad A", "PadB"};
     }},
    {"frame 0 gyroscope off", [](auto& s) { return !s.gyroscopePresent; }},
    {"frame 0 accelerometer on", [](auto& s) { return s.accelerometerPresent; }},
    {"  frame 0\tpress A   # a comment", [](auto& s) { return s.GetKey(Key::A); }},
    {"frame 0 press B\r", [](auto& s) { return s.GetKey(Key::B); }},
    {"frame 9 press C", [](auto& s) { return !s.GetKey(Key::C); }},
};

class GoodLineTest : public ScriptTextTest, public ::testing::WithParamInterface<GoodLine> {};

// Some checks also hold on an idle engine, such as the release of Tab or a press due at frame 9.
// For those rows the successful parse and the absence of errors carry the test.
TEST_P(GoodLineTest, TakesEffect) {
  SCOPED_TRACE(GetParam().line);
  ASSERT_TRUE(RunOneFrame(GetParam().line));
  EXPECT_TRUE(GetParam().holds(State()));
  EXPECT_EQ(CountLines(LogType::Error), 0);
}

// Turns each table row into a test of its own, numbered by its place in the table, so one failing
// line does not hide the others.
INSTANTIATE_TEST_SUITE_P(Lines, GoodLineTest, ::testing::ValuesIn(kGoodLines));

// The error is a fragment to look for inside the logged line, so a row may give just the telling
// part, such as "bad vector".
struct BadLine {
  const char* line;
  const char* error;
};

TEST_F(ScriptTextTest, BadLinesAreRefusedWithLineAndReason) {
  const BadLine cases[] = {
      {"press Escape", "expected 'frame', 'time' or 'active', found 'press'"},
      {"frame", "'frame' needs a value"},
      {"frame -1 press Escape", "bad frame number '-1'"},
      {"frame 1.5 press Escape", "bad frame number '1.5'"},
      {"time soon press Escape", "bad time 'soon'"},
      {"time -2 press Escape", "bad time '-2'"},
      {"frame 1", "missing event"},
      {"frame 1 jump", "unknown event 'jump'"},
      {"frame 1 press Hyper", "unknown key or button 'Hyper'"},
      {"frame 1 press Joystick1Button20", "unknown key or button 'Joystick1Button20'"},
      {"frame 1 press", "too few values for 'press'"},
      {"frame 1 release A B", "too many values for 'release'"},
      {"frame 1 hold Space", "too few values for 'hold'"},
      {"frame 1 hold Space 0", "bad duration '0'"},
      {"frame 1 hold Space 1.5f", "bad duration '1.5f'"},
      {"frame 1 axis Sideways 1", "unknown axis 'Sideways'"},
      {"frame 1 axis Horizontal full", "bad number 'full'"},
      {"frame 1 tilt 1,2", "bad vector '1,2'"},
      {"frame 1 tilt 1,2,3,4", "bad vector"},
      {"frame 1 tap 1;2", "bad point '1;2'"},
      {"frame 1 mouse 1,", "bad point"},
      {"frame 1 swipe 0,0 1,1", "too few values for 'swipe'"},
      {"frame 1 swipe 0,0 1,1 -1", "bad duration '-1'"},
      {"frame 1 touch x down 1,1", "bad finger id 'x'"},
      {"frame 1 touch 1", "needs a finger id and down, move, up or cancel"},
      {"frame 1 touch 1 press", "unknown touch action 'press'"},
      {"frame 1 touch 1 down", "'touch down' needs a point"},
      {"frame 1 touch 1 up 2,2", "too many values for 'touch up'"},
      {"frame 1 gyroscope maybe", "wants on or off"},
      {"frame 1 controllers \"Pad", "unterminated quote"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The log belongs to the fixture and is shared by all the rows. Without clearing it, the
    // second row would already find two errors instead of one.
    lines.clear();
    const std::string text = std::string("# first line is fine\n") + c.line + "\n";
    EXPECT_FALSE(ScriptedInput::Parse(text).has_value());
    // This must be an ASSERT, because the failure messages below read lines[0], which does not
    // exist when nothing was logged.
    ASSERT_EQ(CountLines(LogType::Error), 1);
    EXPECT_EQ(CountLines(LogType::Error, "line 2: "), 1) << lines[0].text;
    EXPECT_EQ(CountLines(LogType::Error, c.error), 1) << lines[0].text;
  }
}

TEST_F(ScriptTextTest, EveryBadLineIsReported) {
  EXPECT_FALSE(ScriptedInput::Parse("frame 0 press A\nframe x press A\n\nframe 1 nod\n"));
  EXPECT_EQ(CountLines(LogType::Error, "line 2: bad frame number"), 1);
  EXPECT_EQ(CountLines(LogType::Error, "line 4: unknown event"), 1);
}

TEST_F(ScriptTextTest, FileWithCommentsBlankLinesAndCrlfPlays) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "pelk_input_script.txt";
  ASSERT_TRUE(WriteText(path,
                        "# a short run\r\n"
                        "\r\n"
                        "frame 0 controllers \"Pad A\"\r\n"
                        "frame 1 press Escape  # open the menu\r\n"
                        "frame 2 release Escape\r\n"));
  auto script = ScriptedInput::LoadFile(path);
  ASSERT_TRUE(script);
  // Use answers a reference to the script now in service. Finished has to be asked of that one,
  // since the local was moved from.
  auto& played = engine.Service<InputService>().Use(std::move(*script));
  engine.Step();
  EXPECT_EQ(Input::ControllerNames(), (std::vector<std::string>{"Pad A"}));
  // The first step plays frame 0, so the lines for frames 1 and 2 are still to come.
  EXPECT_FALSE(played.Finished());
  engine.Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  engine.Step();
  EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
  EXPECT_TRUE(played.Finished());
  DeleteFile(path);

  // The path was deleted just above, so the same name now serves as the missing file: loading
  // gives an empty result and logs at least one error.
  EXPECT_FALSE(ScriptedInput::LoadFile(path));
  EXPECT_GE(CountLines(LogType::Error), 1);
}

// Both lines parse, because whether a finger is down is known only while playing. The script then
// warns and adds no touch, rather than inventing one for a finger that never landed.
TEST_F(ScriptTextTest, ScriptWarnsAboutFingersThatAreNotDown) {
  ASSERT_TRUE(RunOneFrame("frame 0 touch 3 move 1,1\nframe 0 touch 4 up\n"));
  EXPECT_TRUE(State().touches.empty());
  EXPECT_EQ(CountLines(LogType::Warning, "finger 3 moves but is not down"), 1);
  EXPECT_EQ(CountLines(LogType::Warning, "finger 4 lifts but is not down"), 1);
}

// Each `active` line waits for the line before it, then for its object, then its delay; so a
// script can wait for the same screen twice, once it has gone and come back.
TEST_F(ScriptTextTest, ActiveLinesWaitInTurnForTheirObject) {
  SceneObject& screen = engine.CreateObject("Screen");
  // The object exists but is inactive, which shows that a line waits for it to be active and not
  // merely to be there.
  screen.SetActive(false);
  auto script = ScriptedInput::Parse(
      "active Screen press A\n"
      "active Screen +2f release A\n"
      "active Screen press B\n");
  ASSERT_TRUE(script);
  engine.Service<InputService>().Use(std::move(*script));
  Steps(5);
  EXPECT_FALSE(State().GetKey(Key::A)) << "the screen is not shown yet";
  screen.SetActive(true);
  // Call this frame n, the first with the screen active. The press fires in n, A is still held in
  // n+1, and the release comes in n+2 because its 2f delay runs from the press. B has no delay and
  // its object is already active, so it goes down in n+2 as well.
  engine.Step();
  EXPECT_TRUE(State().GetKey(Key::A));
  engine.Step();
  EXPECT_TRUE(State().GetKey(Key::A)) << "the delay counts from when the line before fired";
  engine.Step();
  EXPECT_FALSE(State().GetKey(Key::A));
  EXPECT_TRUE(State().GetKey(Key::B)) << "the screen is still shown, so the next waits no more";
}

// The refused lines lack a path, lack an event, or have a delay that is zero or not a number. The
// last of them has a good delay but nothing to do after it.
TEST_F(ScriptTextTest, ActiveLinesNeedAPathAnEventAndAGoodDelay) {
  for (const char* line : {"active", "active Screen", "active Screen +0 press A",
                           "active Screen +x press A", "active Screen +2f"})
    EXPECT_FALSE(ScriptedInput::Parse(line)) << line;
  // A path with a space needs quotes, and a delay may be given in seconds as well as in frames.
  EXPECT_TRUE(ScriptedInput::Parse("active \"UI Root/Main Menu\" +0.5s tap 1,1"));
}

}  // namespace
}  // namespace engine::testing
