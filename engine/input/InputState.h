#pragma once
// What the player is doing in one frame: touches, tilt, axes, keys, controller
// and mouse buttons, and facts about the device. The input service builds one
// per frame; it stays the same for the whole frame.

#include <array>
#include <bitset>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Enum.h"
#include "engine/input/Key.h"
#include "engine/math/Vector.h"

namespace engine {

inline constexpr int kControllerButtonCount = 20;
inline constexpr int kMouseButtonCount = 3;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger. Positions are in pixels from the bottom-left corner; the delta is
// the move since the previous frame (zero in the frame it began).
struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position;
  Vector2 deltaPosition;
};

// The named axes, in the order of AxisNames().
enum class Axis { Horizontal, Vertical, Triggers, MouseScrollWheel };
inline constexpr int kAxisCount = 4;
// "Horizontal", "Vertical", "Triggers", "Mouse ScrollWheel".
std::span<const std::string_view> AxisNames();
std::optional<Axis> AxisFromName(std::string_view name);

// Anything with a held state: a key, a controller button or a mouse button.
struct InputControl {
  enum class Kind { Key, ControllerButton, MouseButton };
  Kind kind = Kind::Key;
  int index = 0;

  constexpr InputControl() = default;
  constexpr InputControl(Key key) : index(int(key)) {}  // NOLINT(google-explicit-constructor)
  static constexpr InputControl ControllerButton(int n) { return {Kind::ControllerButton, n}; }
  static constexpr InputControl MouseButton(int n) { return {Kind::MouseButton, n}; }
  friend bool operator==(const InputControl&, const InputControl&) = default;

 private:
  constexpr InputControl(Kind k, int i) : kind(k), index(i) {}
};

// "Joystick1Button0".."Joystick1Button19" for controller buttons, "Mouse0"..
// "Mouse2" for mouse buttons, key names otherwise.
std::optional<InputControl> ControlFromName(std::string_view name);
std::optional<int> ControllerButtonFromName(std::string_view name);
std::string ControlName(InputControl control);

// Held now, went down this frame (held now, not in the previous frame), went up
// this frame (held in the previous frame, not now).
template <size_t N>
struct ButtonStates {
  std::bitset<N> held, down, up;

  // Derives down and up from the previous frame's held set.
  void Set(const std::bitset<N>& now, const std::bitset<N>& before) {
    held = now;
    down = now & ~before;
    up = before & ~now;
  }
};

struct InputState {
  std::vector<Touch> touches;
  Vector3 acceleration;  // in g; (0,0,0) when nothing reports it
  std::array<float, kAxisCount> axes{};
  ButtonStates<kKeyCount> keys;
  ButtonStates<kControllerButtonCount> controllerButtons;
  ButtonStates<kMouseButtonCount> mouseButtons;
  Vector2 mousePosition;  // pixels from the bottom-left corner
  std::vector<std::string> controllerNames;
  bool accelerometerPresent = true;
  bool gyroscopePresent = true;

  float GetAxisRaw(Axis axis) const { return axes[size_t(axis)]; }
  bool GetKey(Key key) const { return keys.held[size_t(key)]; }
  bool GetKeyDown(Key key) const { return keys.down[size_t(key)]; }
  bool GetKeyUp(Key key) const { return keys.up[size_t(key)]; }
  // Out-of-range button numbers read false.
  bool GetControllerButton(int n) const {
    return Valid(n, controllerButtons) && controllerButtons.held[n];
  }
  bool GetControllerButtonDown(int n) const {
    return Valid(n, controllerButtons) && controllerButtons.down[n];
  }
  bool GetControllerButtonUp(int n) const {
    return Valid(n, controllerButtons) && controllerButtons.up[n];
  }
  bool GetMouseButton(int n) const { return Valid(n, mouseButtons) && mouseButtons.held[n]; }
  bool GetMouseButtonDown(int n) const { return Valid(n, mouseButtons) && mouseButtons.down[n]; }
  bool GetMouseButtonUp(int n) const { return Valid(n, mouseButtons) && mouseButtons.up[n]; }

 private:
  template <size_t N>
  static bool Valid(int n, const ButtonStates<N>&) {
    return n >= 0 && size_t(n) < N;
  }
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::TouchPhase, {engine::TouchPhase::Began, "Began"},
                  {engine::TouchPhase::Moved, "Moved"},
                  {engine::TouchPhase::Stationary, "Stationary"},
                  {engine::TouchPhase::Ended, "Ended"}, {engine::TouchPhase::Canceled, "Canceled"});
