#pragma once
// Where input comes from: a window front, or a script when headless. A source
// only says what is held and where fingers are; the input service works out
// phases, deltas and what went down or up.

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/InputState.h"

namespace engine {

// A finger on the screen now. A finger that leaves is reported once more with
// its lift set (at the position it left from); the service then drops it from
// the raw state. A finger that simply disappears from the list counts as
// ended where it last was.
struct RawTouch {
  enum class Lift { None, Ended, Canceled };
  int fingerId = 0;
  Vector2 position;
  Lift lift = Lift::None;
};

// The source's picture of the devices. It persists from frame to frame: a
// source changes only what changed.
struct RawInput {
  std::bitset<kKeyCount> keys;
  std::bitset<kControllerButtonCount> controllerButtons;
  std::bitset<kMouseButtonCount> mouseButtons;
  Vector2 mousePosition;
  std::vector<RawTouch> touches;
  std::array<float, kAxisCount> axes{};
  Vector3 acceleration;
  std::vector<std::string> controllerNames;
  bool accelerometerPresent = true;
  bool gyroscopePresent = true;

  void SetHeld(InputControl control, bool held);
  bool Held(InputControl control) const;
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called once at the start of every frame, with the number of frames already
  // completed and the real time (which runs while the time scale is 0).
  virtual void Update(RawInput& raw, int64_t frame, double realtime) = 0;
};

}  // namespace engine
