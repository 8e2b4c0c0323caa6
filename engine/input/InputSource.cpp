/*
 * Writes and reads one control's held bit, with the control's kind choosing the bitset and its
 * index the bit.
 */
#include "engine/input/InputSource.h"

namespace engine {

void RawInput::SetHeld(InputControl control, bool held) {
  // A negative index becomes a huge size_t, so the single upper bound test below rejects it too.
  // The test is needed because bitset's operator[] checks nothing; a bad index writes nothing and
  // reads false.
  const size_t i = size_t(control.index);
  switch (control.kind) {
    case InputControl::Kind::Key:
      if (i < keys.size()) keys[i] = held;
      break;
    case InputControl::Kind::ControllerButton:
      if (i < controllerButtons.size()) controllerButtons[i] = held;
      break;
    case InputControl::Kind::MouseButton:
      if (i < mouseButtons.size()) mouseButtons[i] = held;
      break;
  }
}

bool RawInput::Held(InputControl control) const {
  const size_t i = size_t(control.index);
  switch (control.kind) {
    case InputControl::Kind::Key:
      return i < keys.size() && keys[i];
    case InputControl::Kind::ControllerButton:
      return i < controllerButtons.size() && controllerButtons[i];
    case InputControl::Kind::MouseButton:
      return i < mouseButtons.size() && mouseButtons[i];
  }
  return false;
}

}  // namespace engine
