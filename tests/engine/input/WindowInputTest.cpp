/*
 * Feeds hand-built SDL events to WindowInput and reads the outcome through Input, as game code
 * would, so no window is needed. Events are handed over between frames and show up at the next
 * engine step. The tables that turn SDL codes into keys and button numbers are checked directly,
 * without an engine.
 */
#include "engine/input/WindowInput.h"

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/InputService.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

// Just the scancode is filled in and the rest stays zero, so these tests rely on the position of a
// key and not on its layout symbol.
SDL_Event KeyEvent(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  return e;
}

// The coordinates are as SDL gives them, with y counted down from the top of the window.
SDL_Event MouseButton(bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMove(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

TEST(WindowInputKeys, TheKeysTheGameReadsHaveTheirNames) {
  const struct {
    SDL_Scancode code;
    Key key;
  } cases[] = {{SDL_SCANCODE_LEFT, Key::LeftArrow},
               {SDL_SCANCODE_RIGHT, Key::RightArrow},
               {SDL_SCANCODE_UP, Key::UpArrow},
               {SDL_SCANCODE_DOWN, Key::DownArrow},
               {SDL_SCANCODE_A, Key::A},
               {SDL_SCANCODE_W, Key::W},
               {SDL_SCANCODE_S, Key::S},
               {SDL_SCANCODE_D, Key::D},
               {SDL_SCANCODE_Z, Key::Z},
               {SDL_SCANCODE_0, Key::Alpha0},
               {SDL_SCANCODE_9, Key::Alpha9},
               {SDL_SCANCODE_ESCAPE, Key::Escape},
               {SDL_SCANCODE_F12, Key::F12},
               {SDL_SCANCODE_RCTRL, Key::RightControl},
               {SDL_SCANCODE_RALT, Key::RightAlt},
               {SDL_SCANCODE_MODE, Key::RightAlt},  // AltGr on some layouts
               {SDL_SCANCODE_LALT, Key::LeftAlt},
               {SDL_SCANCODE_KP_0, Key::Keypad0}};
  for (const auto& c : cases) EXPECT_EQ(WindowInput::KeyFromScancode(c.code), c.key) << c.code;
  // A key with no counterpart gives nullopt instead of some default key.
  EXPECT_EQ(WindowInput::KeyFromScancode(SDL_SCANCODE_CAPSLOCK), std::nullopt);
  EXPECT_EQ(WindowInput::ButtonFromController(SDL_CONTROLLER_BUTTON_A), 0);
  EXPECT_EQ(WindowInput::ButtonFromController(SDL_CONTROLLER_BUTTON_B), 1);
  EXPECT_EQ(WindowInput::ButtonFromController(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), 14);
}

class WindowInputTest : public EngineTest {
 protected:
  // Use answers a reference to the WindowInput held by the service, so events given to `input`
  // reach the engine. The base class builds the engine first, which this initialiser depends on.
  WindowInputTest() : input(engine.Service<InputService>().Use(WindowInput())) {
    // The 720 is the height that y is turned over against.
    input.SetScreen(720, 1);
  }
  WindowInput& input;
};

// Both events arrive before a single step. The press is shown in the first frame and the release
// is held back to the second; applying both at once would lose the tap.
TEST_F(WindowInputTest, AKeyLetGoBeforeTheNextFrameStillCountsForOneFrame) {
  input.Handle(KeyEvent(SDL_SCANCODE_LEFT, true));
  input.Handle(KeyEvent(SDL_SCANCODE_LEFT, false));
  Steps(1);
  EXPECT_TRUE(Input::GetKeyDown(Key::LeftArrow));
  Steps(1);
  EXPECT_TRUE(Input::GetKeyUp(Key::LeftArrow));
  EXPECT_FALSE(Input::GetKey(Key::LeftArrow));
}

TEST_F(WindowInputTest, TheMouseIsAFingerFromTheBottomLeft) {
  input.Handle(MouseButton(true, 100, 700));
  Steps(1);
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // SDL's y of 700 from the top becomes 720 - 700 = 20 from the bottom.
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 20);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  input.Handle(MouseMove(300, 700));
  Steps(1);
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The move runs from x 100 to x 300, a delta of 200.
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 200);
  input.Handle(MouseButton(false, 300, 700));
  Steps(1);
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // A lifted finger stays listed for one frame as Ended and is gone in the next, while the mouse
  // position keeps its last value.
  Steps(1);
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_FLOAT_EQ(Input::MousePosition().x, 300);
}

}  // namespace
}  // namespace engine::testing
