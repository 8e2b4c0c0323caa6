#pragma once
// Input played from a list of timed events, for headless runs and tests.
//
// Events fire at a frame (counted from 0: the engine's frame count while the
// frame runs), at a real time (the first frame whose real time has reached
// it; real time runs while the time scale is 0), or once an object is active
// in the hierarchy. An `active` event waits until the event added before it
// has fired, then for the object, then for its optional delay (real seconds
// or frames, counted from the first frame it saw the object active), so a
// file can wait for the same screen twice. Events due in the same frame
// fire in the order they were added. Holds and swipes last a number of frames
// or seconds of real time. Taps and swipes take the lowest finger id free at
// that moment; explicit touches name their finger.
//
// Text form, one event per line: a trigger, an event and its arguments. `#`
// starts a comment; blank lines are ignored; names with spaces go in double
// quotes. Points are `x,y` in pixels from the bottom-left, vectors `x,y,z`;
// durations are seconds (`0.25` or `0.25s`) or frames (`15f`).
//
//   # trigger            event        arguments
//   frame 0 controllers "Pad A" "Pad B"   # connected controllers; none clears
//   frame 0 accelerometer on              # device flags: on or off
//   frame 0 gyroscope off
//   frame 5 axis Horizontal 1             # stays until set again
//   frame 5 axis "Mouse ScrollWheel" -1
//   frame 10 press Escape                 # keys, Joystick1Button0..19, Mouse0..2
//   frame 12 release Escape
//   frame 20 hold Space 30f               # press now, release 30 frames later
//   time 1.0 hold Joystick1Button0 0.5    # release after half a second
//   time 2 tilt 0.3,0,0                   # accelerometer; stays until changed
//   frame 30 tap 640,360                  # down this frame, up the next
//   frame 300 tap "UI Root/PausePanel/Continue"   # the centre of that object's box
//                                         # collider as the UI camera shows it, found
//                                         # when the tap fires; routed like any touch
//   active "UI Root/MainMenu" +0.5 tap "UI Root/MainMenu/PlayButton"
//                                         # once the line before has fired and that
//                                         # object is active, half a second later
//   active "UI Root/GameHUD" +30f press Escape    # a delay in frames; none: at once
//   time 1.5 swipe 100,200 400,200 0.25   # moves a little every frame
//   frame 40 touch 1 down 100,100         # explicit fingers: down, move, up, cancel
//   frame 41 touch 2 down 300,100
//   frame 45 touch 1 move 120,140
//   frame 50 touch 1 up
//   frame 50 touch 2 cancel
//   frame 60 mouse 320,240                # mouse position
//   frame 60 press Mouse0

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/input/InputSource.h"

namespace engine {

class ScriptedInput : public InputSource {
 public:
  struct Span {
    bool realtime = false;
    int64_t frames = 1;
    double seconds = 0;
  };
  static Span Frames(int64_t frames) { return {false, frames, 0}; }
  static Span Seconds(double seconds) { return {true, 0, seconds}; }

  struct When {
    bool realtime = false;
    int64_t frame = 0;
    double seconds = 0;
    // Set: the object at this path (as UI::FindByPath reads it) must be active in the
    // hierarchy, after the event before has fired; `after` passes from when it was seen.
    std::string activePath;
    Span after = Frames(0);
  };
  static When AtFrame(int64_t frame) { return {false, frame, 0, {}, Frames(0)}; }
  static When AtTime(double seconds) { return {true, 0, seconds, {}, Frames(0)}; }
  static When WhenActive(std::string path, Span after = Frames(0)) {
    return {false, 0, 0, std::move(path), after};
  }

  // Controls by value or by name (see ControlFromName); unknown names log an
  // error and add nothing.
  void Press(When when, InputControl control);
  void Release(When when, InputControl control);
  void Hold(When when, InputControl control, Span span);
  void Press(When when, std::string_view control);
  void Release(When when, std::string_view control);
  void Hold(When when, std::string_view control, Span span);

  void SetAxis(When when, Axis axis, float value);
  void Tilt(When when, Vector3 acceleration);
  void MoveMouse(When when, Vector2 position);

  // Begins at the point in this frame and ends there in the next.
  void Tap(When when, Vector2 at);
  // A tap on the screen point of the named object's box collider (a UI path, as
  // UI::FindByPath reads it), looked up when it fires. An object that is missing, has
  // no box collider or is not under a UI camera logs an error and taps nothing.
  void TapObject(When when, std::string objectPath);
  // Begins at `from`, moves along the line every frame and ends at `to` once
  // the span has passed.
  void Swipe(When when, Vector2 from, Vector2 to, Span over);
  void TouchDown(When when, int finger, Vector2 at);
  void TouchMove(When when, int finger, Vector2 to);
  void TouchUp(When when, int finger);
  void TouchCancel(When when, int finger);

  void SetControllers(When when, std::vector<std::string> names);
  void SetAccelerometer(When when, bool present);
  void SetGyroscope(When when, bool present);

  // Every event has fired and no hold or swipe is under way.
  bool Finished() const;
  // The script touches the screen somewhere (taps, swipes or fingers).
  bool UsesTouch() const;

  // Reads the text form; errors are logged with their line numbers, and any
  // error answers nothing.
  static std::optional<ScriptedInput> Parse(std::string_view text);
  static std::optional<ScriptedInput> LoadFile(const std::filesystem::path& path);

  void Update(RawInput& raw, int64_t frame, double realtime) override;

 private:
  enum class TouchAction { Down, Move, Up, Cancel };
  enum class Device { Accelerometer, Gyroscope };

  struct SetHeld {
    InputControl control;
    bool held;
  };
  struct StartHold {
    InputControl control;
    Span span;
  };
  struct SetAxisValue {
    Axis axis;
    float value;
  };
  struct SetTilt {
    Vector3 acceleration;
  };
  struct SetMouse {
    Vector2 position;
  };
  struct StartSwipe {
    Vector2 from, to;
    Span span;
  };
  struct FingerEvent {
    int finger;
    TouchAction action;
    Vector2 position;
  };
  struct SetControllerNames {
    std::vector<std::string> names;
  };
  struct SetDevice {
    Device device;
    bool present;
  };
  struct TapNamed {
    std::string path;
  };
  using Action = std::variant<SetHeld, StartHold, SetAxisValue, SetTilt, SetMouse, StartSwipe,
                              FingerEvent, SetControllerNames, SetDevice, TapNamed>;

  struct Now {
    int64_t frame;
    double realtime;
  };
  struct Event {
    When when;
    Action action;
    bool fired = false;
    // An `active` event: the frame that first saw its object active.
    std::optional<Now> seen;
  };
  // A hold or swipe under way, from the frame it started.
  struct Running {
    Now start;
    Span span;
    double Progress(Now now) const;
  };
  struct ActiveHold {
    Running run;
    InputControl control;
  };
  struct ActiveSwipe {
    Running run;
    int finger;
    Vector2 from, to;
  };

  void Add(When when, Action action);
  bool Due(size_t index, Now now);
  void Fire(const Action& action, RawInput& raw, Now now);
  void Finger(const FingerEvent& e);
  int FreeFinger() const;

  std::vector<Event> events_;
  size_t unfired_ = 0;
  std::vector<ActiveHold> holds_;
  std::vector<ActiveSwipe> swipes_;
  std::map<int, RawTouch> touches_;
};

}  // namespace engine
