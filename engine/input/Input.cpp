/*
 * Static reads that look up the current engine's input service on each call and forward to the
 * state it built for this frame. Names are first turned into a key, axis or button number; a
 * failed lookup warns once and reads as false or zero. Button numbers only get a range check that
 * warns, because the state's own getters already answer false for a bad one.
 */
#include "engine/input/Input.h"

#include "engine/input/InputService.h"

namespace engine {
namespace {

// The service is looked up afresh instead of being cached, so reads follow whichever engine is
// current.
InputService& Service() {
  return Engine::Current().Service<InputService>();
}

const InputState& State() {
  return Service().State();
}

std::optional<Key> NamedKey(std::string_view name) {
  auto key = KeyFromName(name);
  if (!key) Service().WarnOnce("Input: unknown key '" + std::string(name) + "'");
  return key;
}

std::optional<int> NamedButton(std::string_view name) {
  auto button = ControllerButtonFromName(name);
  if (!button) Service().WarnOnce("Input: unknown button '" + std::string(name) + "'");
  return button;
}

// Warns about a number outside 0 to count - 1 but returns it unchanged. Mouse button 3 with a
// count of 3 logs "Input: no mouse button 3", and the state getter then reads false.
int CheckedButton(int button, int count, const char* what) {
  if (button < 0 || button >= count)
    Service().WarnOnce(std::string("Input: no ") + what + " button " + std::to_string(button));
  return button;
}

}  // namespace

int Input::TouchCount() {
  return int(State().touches.size());
}

Touch Input::GetTouch(int index) {
  const auto& touches = State().touches;
  if (index < 0 || size_t(index) >= touches.size()) {
    Log::Error("Input.GetTouch: no touch " + std::to_string(index) + " (" +
               std::to_string(touches.size()) + " this frame)");
    return {};
  }
  return touches[size_t(index)];
}

// The span points into the service's state, whose touch list is replaced at the next frame start.
// Copy the touches to keep them longer.
std::span<const Touch> Input::Touches() {
  return State().touches;
}

Vector3 Input::Acceleration() {
  return State().acceleration;
}

// Axis names must match exactly, including case: "horizontal" warns and reads 0, whereas key names
// ignore case.
float Input::GetAxisRaw(std::string_view axis) {
  if (auto a = AxisFromName(axis)) return State().GetAxisRaw(*a);
  Service().WarnOnce("Input: unknown axis '" + std::string(axis) + "'");
  return 0;
}

bool Input::GetKey(Key key) {
  return State().GetKey(key);
}
bool Input::GetKeyDown(Key key) {
  return State().GetKeyDown(key);
}
bool Input::GetKeyUp(Key key) {
  return State().GetKeyUp(key);
}

bool Input::GetKey(std::string_view key) {
  auto k = NamedKey(key);
  // An unknown name gives an empty optional, and the && stops before it is dereferenced.
  return k && State().GetKey(*k);
}
bool Input::GetKeyDown(std::string_view key) {
  auto k = NamedKey(key);
  return k && State().GetKeyDown(*k);
}
bool Input::GetKeyUp(std::string_view key) {
  auto k = NamedKey(key);
  return k && State().GetKeyUp(*k);
}

bool Input::GetButton(std::string_view button) {
  auto b = NamedButton(button);
  return b && State().GetControllerButton(*b);
}
bool Input::GetButtonDown(std::string_view button) {
  auto b = NamedButton(button);
  return b && State().GetControllerButtonDown(*b);
}
bool Input::GetButtonUp(std::string_view button) {
  auto b = NamedButton(button);
  return b && State().GetControllerButtonUp(*b);
}

bool Input::GetControllerButton(int button) {
  return State().GetControllerButton(CheckedButton(button, kControllerButtonCount, "controller"));
}
bool Input::GetControllerButtonDown(int button) {
  return State().GetControllerButtonDown(
      CheckedButton(button, kControllerButtonCount, "controller"));
}
bool Input::GetControllerButtonUp(int button) {
  return State().GetControllerButtonUp(CheckedButton(button, kControllerButtonCount, "controller"));
}

Vector2 Input::MousePosition() {
  return State().mousePosition;
}
bool Input::GetMouseButton(int button) {
  return State().GetMouseButton(CheckedButton(button, kMouseButtonCount, "mouse"));
}
bool Input::GetMouseButtonDown(int button) {
  return State().GetMouseButtonDown(CheckedButton(button, kMouseButtonCount, "mouse"));
}
bool Input::GetMouseButtonUp(int button) {
  return State().GetMouseButtonUp(CheckedButton(button, kMouseButtonCount, "mouse"));
}

bool Input::CursorLocked() {
  return Service().CursorLocked();
}
// The lock lives in the service and not in the frame state, so CursorLocked answers the new value
// at once.
void Input::SetCursorLocked(bool locked) {
  Service().SetCursorLocked(locked);
}

const std::vector<std::string>& Input::ControllerNames() {
  return State().controllerNames;
}
bool Input::AccelerometerPresent() {
  return State().accelerometerPresent;
}
bool Input::GyroscopePresent() {
  return State().gyroscopePresent;
}

}  // namespace engine
