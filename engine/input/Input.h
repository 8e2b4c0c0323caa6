#pragma once
// Input reads for game code, from the current engine's input service. All
// reads answer this frame's state, the same all frame long; before the first
// frame they answer neutral values (no touches, nothing held, zero axes).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputState.h"

namespace engine {

class Input {
 public:
  static int TouchCount();
  // Touch i of this frame; out of range logs an error and answers a blank touch.
  static Touch GetTouch(int index);
  static std::span<const Touch> Touches();

  static Vector3 Acceleration();
  // "Horizontal", "Vertical", "Triggers" or "Mouse ScrollWheel"; other names
  // answer 0 with one warning per name.
  static float GetAxisRaw(std::string_view axis);

  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  // Keys by name ("Escape", "space"); unknown names read false with one warning each.
  static bool GetKey(std::string_view key);
  static bool GetKeyDown(std::string_view key);
  static bool GetKeyUp(std::string_view key);

  // Controller buttons by name, "Joystick1Button0".."Joystick1Button19".
  static bool GetButton(std::string_view button);
  static bool GetButtonDown(std::string_view button);
  static bool GetButtonUp(std::string_view button);
  // Controller buttons by number, 0..19.
  static bool GetControllerButton(int button);
  static bool GetControllerButtonDown(int button);
  static bool GetControllerButtonUp(int button);

  // Pixels from the bottom-left corner.
  static Vector2 MousePosition();
  // 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool CursorLocked();
  static void SetCursorLocked(bool locked);

  static const std::vector<std::string>& ControllerNames();
  static bool AccelerometerPresent();
  static bool GyroscopePresent();
};

}  // namespace engine
