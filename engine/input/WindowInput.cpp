/*
 * Gathers SDL events between frames and turns them into one input snapshot per frame. Handle
 * converts each event and stores it as held state, presses, touches, wheel travel or open
 * controllers; Update then copies that state into a RawInput and clears what may count for one
 * frame only. Mouse positions are converted as events arrive, so SetScreen has to hold the current
 * window size and scale before Handle sees them. Pads are opened and closed from device events,
 * and this object owns their SDL handles.
 */
#include "engine/input/WindowInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Scroll wheel steps per axis unit.
constexpr float kWheelStep = 0.1f;
// Stick travel below this reads as centred.
constexpr float kDeadZone = 0.15f;

// The extra step below -32767 would give slightly less than -1, hence the clamp. The dead zone is
// cut out without rescaling: 4915 gives 0, while 4916 gives about 0.15.
float StickValue(int16_t raw) {
  const float v = std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
  return std::abs(v) < kDeadZone ? 0.0f : v;
}

}  // namespace

// The range cases need Key to list letters, digits 1 to 9 and F1 to F12 consecutively, as SDL
// does: C is two past A in both. Scancodes name physical positions, so the keyboard layout doesn't
// change the result.
std::optional<Key> WindowInput::KeyFromScancode(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return Key(int(Key::A) + (scancode - SDL_SCANCODE_A));
  // SDL places 0 after 9, so it falls outside this range and is mapped in the switch.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return Key(int(Key::Alpha1) + (scancode - SDL_SCANCODE_1));
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    return Key(int(Key::F1) + (scancode - SDL_SCANCODE_F1));
  switch (scancode) {
    case SDL_SCANCODE_0:
      return Key::Alpha0;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
      return Key::Return;
    case SDL_SCANCODE_KP_ENTER:
      return Key::Return;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_UP:
      return Key::UpArrow;
    case SDL_SCANCODE_DOWN:
      return Key::DownArrow;
    case SDL_SCANCODE_LEFT:
      return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return Key::RightArrow;
    case SDL_SCANCODE_RALT:
      return Key::RightAlt;
    // AltGr, on layouts where the system reports it as a mode switch rather
    // than as the right Alt key it sits on.
    case SDL_SCANCODE_MODE:
      return Key::RightAlt;
    case SDL_SCANCODE_KP_0:
      return Key::Keypad0;
    case SDL_SCANCODE_LALT:
      return Key::LeftAlt;
    case SDL_SCANCODE_LSHIFT:
      return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
      return Key::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return Key::RightControl;
    default:
      return std::nullopt;
  }
}

// The results index buttons_, and Update reads 11 to 14 as the d-pad, so renumbering those must be
// matched there.
std::optional<int> WindowInput::ButtonFromController(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return 0;
    case SDL_CONTROLLER_BUTTON_B:
      return 1;
    case SDL_CONTROLLER_BUTTON_X:
      return 2;
    case SDL_CONTROLLER_BUTTON_Y:
      return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return 5;
    case SDL_CONTROLLER_BUTTON_BACK:
      return 6;
    case SDL_CONTROLLER_BUTTON_START:
      return 7;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return 9;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return 10;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return 11;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return 12;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return 13;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return 14;
    default:
      return std::nullopt;
  }
}

WindowInput::~WindowInput() {
  for (Pad& pad : pads_)
    if (pad.controller) SDL_GameControllerClose(pad.controller);
}

// Emptying the other object's pads_ keeps its destructor from closing controllers that now belong
// here. A new member must be added to this list by hand, or a move loses its value.
WindowInput::WindowInput(WindowInput&& other) noexcept
    : keys_(other.keys_),
      keysPressed_(other.keysPressed_),
      buttons_(other.buttons_),
      buttonsPressed_(other.buttonsPressed_),
      mouse_(other.mouse_),
      mousePressed_(other.mousePressed_),
      mousePosition_(other.mousePosition_),
      touches_(std::move(other.touches_)),
      wheel_(other.wheel_),
      stickX_(other.stickX_),
      stickY_(other.stickY_),
      leftTrigger_(other.leftTrigger_),
      rightTrigger_(other.rightTrigger_),
      pads_(std::exchange(other.pads_, {})),
      padsChanged_(other.padsChanged_),
      heightPixels_(other.heightPixels_),
      pixelsPerPoint_(other.pixelsPerPoint_) {}

// Positions already stored are not converted again; the new values apply from the next mouse
// event.
void WindowInput::SetScreen(int heightPixels, float pixelsPerPoint) {
  heightPixels_ = std::max(heightPixels, 1);
  pixelsPerPoint_ = pixelsPerPoint > 0 ? pixelsPerPoint : 1;
}

// A press sets both the held bit and the pressed bit, but a release clears only the held one. A
// key tapped and let go between two Updates therefore still shows as down for one frame.
void WindowInput::SetKey(InputControl control, bool down) {
  switch (control.kind) {
    case InputControl::Kind::Key:
      keys_[size_t(control.index)] = down;
      if (down) keysPressed_[size_t(control.index)] = true;
      break;
    case InputControl::Kind::ControllerButton:
      buttons_[size_t(control.index)] = down;
      if (down) buttonsPressed_[size_t(control.index)] = true;
      break;
    case InputControl::Kind::MouseButton:
      mouse_[size_t(control.index)] = down;
      if (down) mousePressed_[size_t(control.index)] = true;
      break;
  }
}

// Takes a device index, which can shift as devices come and go, so the pad is remembered by its
// instance id, which is what removal events carry.
void WindowInput::Added(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) return;
  const int32_t instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (std::any_of(pads_.begin(), pads_.end(),
                  [&](const Pad& p) { return p.instance == instance; })) {
    SDL_GameControllerClose(controller);  // already open: SDL tells of a pad once more at start
    return;
  }
  // SDL returns null when it has no name for the controller.
  const char* name = SDL_GameControllerName(controller);
  pads_.push_back({instance, controller, name ? name : "Controller"});
  padsChanged_ = true;
}

// Joystick and controller removal can both report the same pad; the second call finds nothing and
// returns.
void WindowInput::Removed(int32_t instance) {
  auto it = std::find_if(pads_.begin(), pads_.end(),
                         [&](const Pad& p) { return p.instance == instance; });
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->controller);
  pads_.erase(it);
  padsChanged_ = true;
  // Pads share one set of buttons and sticks, so these are reset once none is left; otherwise a
  // button held while unplugging would stay down.
  if (pads_.empty()) {
    buttons_.reset();
    stickX_ = stickY_ = leftTrigger_ = rightTrigger_ = 0;
  }
}

// Answers true for every event type handled here, even if the key or button has no mapping, and
// false for the rest.
bool WindowInput::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (event.key.repeat) return true;
      if (auto key = KeyFromScancode(event.key.keysym.scancode))
        SetKey(*key, event.type == SDL_KEYDOWN);
      return true;
    case SDL_MOUSEMOTION:
      // SDL counts y down from the top in window points. With a height of 720 pixels and a scale
      // of 2, y 100 becomes 720 - 200 = 520 from the bottom.
      mousePosition_ = {float(event.motion.x) * pixelsPerPoint_,
                        float(heightPixels_) - float(event.motion.y) * pixelsPerPoint_};
      // A lifted touch keeps the place where it ended until Update delivers it.
      for (RawTouch& t : touches_)
        if (t.lift == RawTouch::Lift::None) t.position = mousePosition_;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      mousePosition_ = {float(event.button.x) * pixelsPerPoint_,
                        float(heightPixels_) - float(event.button.y) * pixelsPerPoint_};
      const int button = event.button.button == SDL_BUTTON_LEFT     ? 0
                         : event.button.button == SDL_BUTTON_RIGHT  ? 1
                         : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                    : -1;
      if (button < 0) return true;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      SetKey(InputControl::MouseButton(button), down);
      // The left button doubles as finger 0. Dropping the unlifted touch first leaves at most one
      // in the list, while an ended one stays, so a release and a new press in one frame deliver
      // both.
      if (button == 0) {
        std::erase_if(touches_, [](const RawTouch& t) { return t.lift == RawTouch::Lift::None; });
        touches_.push_back(
            {0, mousePosition_, down ? RawTouch::Lift::None : RawTouch::Lift::Ended});
      }
      return true;
    }
    case SDL_MOUSEWHEEL:
      // Steps add up until the next Update: three notches give 0.3.
      wheel_ += float(event.wheel.y) * kWheelStep;
      return true;
    // A joystick counts once a controller mapping knows it, also a mapping
    // added after SDL first saw the device.
    case SDL_CONTROLLERDEVICEADDED:
      Added(event.cdevice.which);
      return true;
    case SDL_JOYDEVICEADDED:
      Added(event.jdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Removed(event.cdevice.which);
      return true;
    case SDL_JOYDEVICEREMOVED:
      Removed(event.jdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto n = ButtonFromController(event.cbutton.button))
        SetKey(InputControl::ControllerButton(*n), event.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          stickX_ = StickValue(event.caxis.value);
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          // SDL's stick y grows downwards; negating it makes up positive, like the d-pad.
          stickY_ = -StickValue(event.caxis.value);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          leftTrigger_ = StickValue(event.caxis.value);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          rightTrigger_ = StickValue(event.caxis.value);
          break;
        default:
          break;
      }
      return true;
    default:
      return false;
  }
}

// Meant to run once per frame after its events, since each call uses up the presses, lifted
// touches and wheel travel.
void WindowInput::Update(RawInput& raw, int64_t /*frame*/, double /*realtime*/) {
  raw.keys = keys_ | keysPressed_;
  raw.controllerButtons = buttons_ | buttonsPressed_;
  raw.mouseButtons = mouse_ | mousePressed_;
  keysPressed_.reset();
  buttonsPressed_.reset();
  mousePressed_.reset();
  raw.mousePosition = mousePosition_;
  raw.touches.assign(touches_.begin(), touches_.end());
  std::erase_if(touches_, [](const RawTouch& t) { return t.lift != RawTouch::Lift::None; });

  // The pad adds to the stick, so either steers.
  const auto pad = [&](int minus, int plus) {
    // Reads the merged buttons set above, so a d-pad tap shorter than a frame still steers.
    // Opposite directions cancel, and stick 0.6 plus right gives 1.6, clamped to 1.
    return float(raw.controllerButtons[size_t(plus)]) - float(raw.controllerButtons[size_t(minus)]);
  };
  raw.axes[size_t(Axis::Horizontal)] = std::clamp(stickX_ + pad(13, 14), -1.0f, 1.0f);
  raw.axes[size_t(Axis::Vertical)] = std::clamp(stickY_ + pad(12, 11), -1.0f, 1.0f);
  // Both triggers share an axis: left 1 and right 0.25 give 0.75, and equal pulls give 0.
  raw.axes[size_t(Axis::Triggers)] = leftTrigger_ - rightTrigger_;
  raw.axes[size_t(Axis::MouseScrollWheel)] = wheel_;
  wheel_ = 0;
  // Names are written only after a change, so raw has to keep them between calls.
  if (padsChanged_) {
    raw.controllerNames.clear();
    for (const Pad& p : pads_) raw.controllerNames.push_back(p.name);
    padsChanged_ = false;
  }
}

}  // namespace engine
