/*
 * Plays a prepared list of input events into the raw input, standing in for real devices. The
 * building calls, or the text parser that uses them, append events with a trigger: a frame, a real
 * time, or an object becoming active. Each update first advances the swipes and holds already
 * running, then fires the events that are due, and last writes the current fingers out. Fired
 * events stay in the list, since an event waiting for an object looks at the one before it.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Files.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIService.h"

namespace engine {
namespace {

// A time counts as reached up to a microsecond early. Ten steps of 0.1 sum to slightly less than
// 1, and without the slack an event at 1 second would slip by a frame.
constexpr double kTimeSlack = 1e-6;

// Merges several lambdas into one callable, so std::visit picks the one that matches the action's
// type. An action type with no matching lambda fails to compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

std::optional<InputControl> NamedControl(std::string_view name) {
  auto control = ControlFromName(name);
  if (!control) Log::Error("Input script: unknown key or button '" + std::string(name) + "'");
  return control;
}

// The screen point of the centre of a named object's box collider.
std::optional<Vector2> ObjectScreenPoint(const std::string& path) {
  SceneObject* object = UI::FindByPath(path);
  BoxCollider* box = object ? object->GetComponent<BoxCollider>() : nullptr;
  if (!box) {
    Log::Error("Input script: no object with a box collider at '" + path + "' to tap");
    return std::nullopt;
  }
  // The collider's centre is local to the object, so it goes to world space first and then to the
  // screen.
  const Vector3 centre = object->GetTransform().TransformPoint(box->Center());
  return Engine::Current().Service<UIService>().WorldToScreen(centre);
}

}  // namespace

// ---------------------------------------------------------------------------
// Building

void ScriptedInput::Add(When when, Action action) {
  // The last two values mark the event as not yet fired and its object as not yet seen active.
  events_.push_back({when, std::move(action), false, std::nullopt});
  ++unfired_;
}

// The control stays held until a release event or an ending hold clears it.
void ScriptedInput::Press(When when, InputControl control) {
  Add(when, SetHeld{control, true});
}
void ScriptedInput::Release(When when, InputControl control) {
  Add(when, SetHeld{control, false});
}
// A single event covers both ends: firing it presses the control, and Update releases it once the
// span is over.
void ScriptedInput::Hold(When when, InputControl control, Span span) {
  Add(when, StartHold{control, span});
}
// An unknown name logs an error and adds no event.
void ScriptedInput::Press(When when, std::string_view control) {
  if (auto c = NamedControl(control)) Press(when, *c);
}
void ScriptedInput::Release(When when, std::string_view control) {
  if (auto c = NamedControl(control)) Release(when, *c);
}
void ScriptedInput::Hold(When when, std::string_view control, Span span) {
  if (auto c = NamedControl(control)) Hold(when, *c, span);
}

void ScriptedInput::SetAxis(When when, Axis axis, float value) {
  Add(when, SetAxisValue{axis, value});
}
void ScriptedInput::Tilt(When when, Vector3 acceleration) {
  Add(when, SetTilt{acceleration});
}
void ScriptedInput::MoveMouse(When when, Vector2 position) {
  Add(when, SetMouse{position});
}

// A tap is a swipe that goes nowhere and lasts one frame: down at frame 10, reported as ended at
// frame 11.
void ScriptedInput::Tap(When when, Vector2 at) {
  Add(when, StartSwipe{at, at, Frames(1)});
}
// Only the path is stored; the object is looked up when the event fires, so it need not exist yet.
void ScriptedInput::TapObject(When when, std::string objectPath) {
  Add(when, TapNamed{std::move(objectPath)});
}
void ScriptedInput::Swipe(When when, Vector2 from, Vector2 to, Span over) {
  Add(when, StartSwipe{from, to, over});
}
void ScriptedInput::TouchDown(When when, int finger, Vector2 at) {
  Add(when, FingerEvent{finger, TouchAction::Down, at});
}
void ScriptedInput::TouchMove(When when, int finger, Vector2 to) {
  Add(when, FingerEvent{finger, TouchAction::Move, to});
}
void ScriptedInput::TouchUp(When when, int finger) {
  Add(when, FingerEvent{finger, TouchAction::Up, {}});
}
void ScriptedInput::TouchCancel(When when, int finger) {
  Add(when, FingerEvent{finger, TouchAction::Cancel, {}});
}

void ScriptedInput::SetControllers(When when, std::vector<std::string> names) {
  Add(when, SetControllerNames{std::move(names)});
}
void ScriptedInput::SetAccelerometer(When when, bool present) {
  Add(when, SetDevice{Device::Accelerometer, present});
}
void ScriptedInput::SetGyroscope(When when, bool present) {
  Add(when, SetDevice{Device::Gyroscope, present});
}

// Keys still held and fingers put down by TouchDown do not count as unfinished. An event whose
// object never becomes active keeps this false.
bool ScriptedInput::Finished() const {
  return unfired_ == 0 && holds_.empty() && swipes_.empty();
}

// Fired events are looked at too, so playing the script does not change the answer.
bool ScriptedInput::UsesTouch() const {
  return std::any_of(events_.begin(), events_.end(), [](const Event& e) {
    return std::holds_alternative<StartSwipe>(e.action) ||
           std::holds_alternative<TapNamed>(e.action) ||
           std::holds_alternative<FingerEvent>(e.action);
  });
}

// ---------------------------------------------------------------------------
// Playing

double ScriptedInput::Running::Progress(Now now) const {
  // Runs from 0 to 1 over the span. A 30-frame span started at frame 100 is at 0.5 on frame 115.
  if (span.realtime) {
    const double elapsed = now.realtime - start.realtime;
    // A span of zero seconds returns here, before the division.
    if (elapsed + kTimeSlack >= span.seconds) return 1;
    return elapsed / span.seconds;
  }
  // Zero frames means done at once, which is how an active trigger without a delay fires
  // immediately.
  if (span.frames <= 0) return 1;
  return std::min(1.0, double(now.frame - start.frame) / double(span.frames));
}

// Ending runs before firing, so a new press wins over a hold that ends in the same frame. If A is
// held for 2 frames from frame 5 and pressed at frame 7, it is cleared and set again within one
// update and stays held.
void ScriptedInput::Update(RawInput& raw, int64_t frame, double realtime) {
  const Now now{frame, realtime};
  // Fingers lifted last frame have been reported.
  std::erase_if(touches_, [](const auto& t) { return t.second.lift != RawTouch::Lift::None; });

  std::erase_if(swipes_, [&](const ActiveSwipe& s) {
    auto touch = touches_.find(s.finger);
    // A touch event may have lifted this finger before the swipe was over, and then there is
    // nothing left to move.
    if (touch == touches_.end() || touch->second.lift != RawTouch::Lift::None) return true;
    const double progress = s.run.Progress(now);
    // A swipe from (0,0) to (100,0) over 4 frames, started at frame 10, is at x = 25 on frame 11
    // and ends at 100 on frame 14.
    touch->second.position = Vector2::LerpUnclamped(s.from, s.to, float(progress));
    if (progress < 1) return false;
    // Sets the exact end point, whatever the interpolation rounded to.
    touch->second.position = s.to;
    touch->second.lift = RawTouch::Lift::Ended;
    return true;
  });
  // A 3-frame hold started at frame 10 is held on frames 10, 11 and 12 and released on 13.
  std::erase_if(holds_, [&](const ActiveHold& h) {
    if (h.run.Progress(now) < 1) return false;
    raw.SetHeld(h.control, false);
    return true;
  });

  // Events fire in the order they were added, so a later one overrides an earlier one in the same
  // frame. An event fired here already counts as fired for the next index, which lets a chain of
  // active triggers run within one frame.
  for (size_t i = 0; i < events_.size() && unfired_ > 0; ++i) {
    Event& e = events_[i];
    if (e.fired || !Due(i, now)) continue;
    e.fired = true;
    --unfired_;
    Fire(e.action, raw, now);
  }

  // Written after firing so that this frame's new and lifted fingers are included. The list is
  // rebuilt whole because the raw input persists between frames.
  raw.touches.clear();
  for (const auto& [id, touch] : touches_) raw.touches.push_back(touch);
}

// Tells whether an event may fire now, and for an active trigger also records when its object was
// first seen active.
bool ScriptedInput::Due(size_t index, Now now) {
  Event& e = events_[index];
  if (e.when.activePath.empty())
    return e.when.realtime ? now.realtime + kTimeSlack >= e.when.seconds
                           : now.frame >= e.when.frame;
  // An active trigger waits for the event before it, so its object is not looked for, nor its
  // delay started, until that one has fired.
  if (index > 0 && !events_[index - 1].fired) return false;
  // The sighting is recorded once. If the object turns inactive during the delay, the wait goes
  // on.
  if (!e.seen) {
    SceneObject* object = UI::FindByPath(e.when.activePath);
    if (!object || !object->ActiveInHierarchy()) return false;
    e.seen = now;
  }
  // With a delay of 30 frames, an object first seen at frame 120 fires the event at frame 150.
  return Running{*e.seen, e.when.after}.Progress(now) >= 1;
}

void ScriptedInput::Fire(const Action& action, RawInput& raw, Now now) {
  std::visit(Overloaded{
                 [&](const SetHeld& a) { raw.SetHeld(a.control, a.held); },
                 [&](const StartHold& a) {
                   raw.SetHeld(a.control, true);
                   holds_.push_back({{now, a.span}, a.control});
                 },
                 [&](const SetAxisValue& a) { raw.axes[size_t(a.axis)] = a.value; },
                 [&](const SetTilt& a) { raw.acceleration = a.acceleration; },
                 [&](const SetMouse& a) { raw.mousePosition = a.position; },
                 [&](const StartSwipe& a) {
                   // The finger is picked when the swipe fires, because only then is it known
                   // which ids are in use.
                   const int finger = FreeFinger();
                   touches_[finger] = {finger, a.from, RawTouch::Lift::None};
                   swipes_.push_back({{now, a.span}, finger, a.from, a.to});
                 },
                 [&](const TapNamed& a) {
                   const std::optional<Vector2> at = ObjectScreenPoint(a.path);
                   // The event already counts as fired, so a missing object costs this tap and is
                   // not tried again.
                   if (!at) return;
                   const int finger = FreeFinger();
                   touches_[finger] = {finger, *at, RawTouch::Lift::None};
                   // The point is fixed here; the tap does not follow an object that moves before
                   // the finger lifts.
                   swipes_.push_back({{now, Frames(1)}, finger, *at, *at});
                 },
                 [&](const FingerEvent& a) { Finger(a); },
                 [&](const SetControllerNames& a) { raw.controllerNames = a.names; },
                 [&](const SetDevice& a) {
                   (a.device == Device::Accelerometer ? raw.accelerometerPresent
                                                      : raw.gyroscopePresent) = a.present;
                 },
             },
             action);
}

void ScriptedInput::Finger(const FingerEvent& e) {
  auto it = touches_.find(e.finger);
  // A lifted finger stays in the map until the next update, so being in the map alone does not
  // mean down.
  const bool down = it != touches_.end() && it->second.lift == RawTouch::Lift::None;
  const std::string finger = "Input script: finger " + std::to_string(e.finger);
  switch (e.action) {
    case TouchAction::Down:
      if (down) Log::Warning(finger + " is already down");
      // A finger that is already down gets the warning and still jumps to the new position.
      touches_[e.finger] = {e.finger, e.position, RawTouch::Lift::None};
      break;
    case TouchAction::Move:
      if (!down) {
        Log::Warning(finger + " moves but is not down");
        break;
      }
      it->second.position = e.position;
      break;
    case TouchAction::Up:
    case TouchAction::Cancel:
      if (!down) {
        Log::Warning(finger + " lifts but is not down");
        break;
      }
      // Only marked, not erased: the lift has to reach the raw input once, and the next update
      // removes the finger.
      it->second.lift =
          e.action == TouchAction::Up ? RawTouch::Lift::Ended : RawTouch::Lift::Canceled;
      break;
  }
}

// Returns the lowest id not in the map: with 0 and 2 taken it gives 1. A finger lifted this frame
// still occupies its id, so a new touch cannot hide its ending.
int ScriptedInput::FreeFinger() const {
  int id = 0;
  while (touches_.contains(id)) ++id;
  return id;
}

// ---------------------------------------------------------------------------
// The text form

namespace {

// Splits a line into words; double quotes group, `#` outside quotes ends the line.
std::optional<std::vector<std::string>> Words(std::string_view line, std::string& error) {
  // The line: frame 10 tap "UI/Play Button" # start, gives the four words frame, 10, tap and
  // UI/Play Button.
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // Carriage returns count as blanks, so files with Windows line ends parse the same.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      const size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) {
        error = "unterminated quote";
        return std::nullopt;
      }
      words.emplace_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      // A quote or # also ends a bare word, so a quoted part directly after one becomes a word of
      // its own.
      const size_t end = line.find_first_of(" \t\r#\"", i);
      words.emplace_back(line.substr(i, end == std::string_view::npos ? end : end - i));
      i = end == std::string_view::npos ? line.size() : end;
    }
  }
  return words;
}

std::optional<double> Number(std::string_view text) {
  double value = 0;
  // std::from_chars does not accept a leading plus, so it is taken off first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, which rejects "1.5x". The finite check is there because
  // from_chars also reads "inf" and "nan".
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<int64_t> WholeNumber(std::string_view text) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "x,y" or "x,y,z".
template <size_t N>
std::optional<std::array<float, N>> Numbers(std::string_view text) {
  std::array<float, N> out{};
  for (size_t i = 0; i < N; ++i) {
    const size_t comma = text.find(',');
    // A comma must be absent at the last number and present before it. This rejects "1,2,3" as a
    // point and "1,2" as a vector.
    if ((comma == std::string_view::npos) != (i + 1 == N)) return std::nullopt;
    auto n = Number(text.substr(0, comma));
    if (!n) return std::nullopt;
    out[i] = float(*n);
    if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
  }
  return out;
}

// Parses one line: a trigger, its value, an optional delay for active, then an event with its
// arguments. Each step returns an error text, empty when all is well. The script is only called
// once the arguments have been checked, so a bad line adds nothing.
class LineParser {
 public:
  LineParser(ScriptedInput& script, std::vector<std::string> words)
      : script_(script), words_(std::move(words)) {}

  // Empty when the line was good.
  std::string Run() {
    // Needs at least one word; Parse skips lines that have none.
    const std::string& trigger = words_[0];
    if (trigger != "frame" && trigger != "time" && trigger != "active")
      return "expected 'frame', 'time' or 'active', found '" + trigger + "'";
    if (words_.size() < 2) return "'" + trigger + "' needs a value";
    ScriptedInput::When when;
    size_t eventWord = 2;
    if (trigger == "active") {
      ScriptedInput::Span after = ScriptedInput::Frames(0);
      // Only active takes a delay, as in: active UI/Menu +0.5s press Space. It moves the event one
      // word further along.
      if (words_.size() > 2 && words_[2].starts_with('+')) {
        if (auto e = Duration(std::string_view(words_[2]).substr(1), after); !e.empty()) return e;
        eventWord = 3;
      }
      when = ScriptedInput::WhenActive(words_[1], after);
    } else if (trigger == "frame") {
      auto frame = WholeNumber(words_[1]);
      if (!frame || *frame < 0) return "bad frame number '" + words_[1] + "'";
      when = ScriptedInput::AtFrame(*frame);
    } else {
      auto seconds = Number(words_[1]);
      if (!seconds || *seconds < 0) return "bad time '" + words_[1] + "'";
      when = ScriptedInput::AtTime(*seconds);
    }
    if (words_.size() <= eventWord) return "missing event";
    event_ = words_[eventWord];
    args_ = std::span<const std::string>(words_).subspan(eventWord + 1);
    return Event(when);
  }

 private:
  std::string Event(ScriptedInput::When when) {
    if (event_ == "press" || event_ == "release" || event_ == "hold") {
      // The count is checked before any argument is indexed, here and in the branches below.
      if (auto e = Count(event_ == "hold" ? 2 : 1); !e.empty()) return e;
      auto control = ControlFromName(args_[0]);
      if (!control) return "unknown key or button '" + args_[0] + "'";
      if (event_ == "press") {
        script_.Press(when, *control);
      } else if (event_ == "release") {
        script_.Release(when, *control);
      } else {
        ScriptedInput::Span span;
        if (auto e = Duration(args_[1], span); !e.empty()) return e;
        script_.Hold(when, *control, span);
      }
    } else if (event_ == "axis") {
      if (auto e = Count(2); !e.empty()) return e;
      auto axis = AxisFromName(args_[0]);
      if (!axis) return "unknown axis '" + args_[0] + "'";
      auto value = Number(args_[1]);
      if (!value) return "bad number '" + args_[1] + "'";
      script_.SetAxis(when, *axis, float(*value));
    } else if (event_ == "tilt") {
      if (auto e = Count(1); !e.empty()) return e;
      auto v = Numbers<3>(args_[0]);
      if (!v) return "bad vector '" + args_[0] + "' (want x,y,z)";
      script_.Tilt(when, {(*v)[0], (*v)[1], (*v)[2]});
    } else if (event_ == "tap" && args_.size() == 1 && args_[0].find('/') != std::string::npos) {
      // One argument with a slash is an object path. Any other tap falls through to the next
      // branch, where it must be a point.
      script_.TapObject(when, args_[0]);
    } else if (event_ == "mouse" || event_ == "tap") {
      if (auto e = Count(1); !e.empty()) return e;
      Vector2 at;
      if (auto e = Point(args_[0], at); !e.empty()) return e;
      event_ == "tap" ? script_.Tap(when, at) : script_.MoveMouse(when, at);
    } else if (event_ == "swipe") {
      if (auto e = Count(3); !e.empty()) return e;
      Vector2 from, to;
      ScriptedInput::Span span;
      if (auto e = Point(args_[0], from); !e.empty()) return e;
      if (auto e = Point(args_[1], to); !e.empty()) return e;
      if (auto e = Duration(args_[2], span); !e.empty()) return e;
      script_.Swipe(when, from, to, span);
    } else if (event_ == "touch") {
      return Touch(when);
    } else if (event_ == "controllers") {
      // There is no count check, because giving no names is valid and empties the controller list.
      script_.SetControllers(when, std::vector<std::string>(args_.begin(), args_.end()));
    } else if (event_ == "accelerometer" || event_ == "gyroscope") {
      if (auto e = Count(1); !e.empty()) return e;
      if (args_[0] != "on" && args_[0] != "off")
        return "'" + event_ + "' wants on or off, found '" + args_[0] + "'";
      const bool on = args_[0] == "on";
      event_ == "gyroscope" ? script_.SetGyroscope(when, on) : script_.SetAccelerometer(when, on);
    } else {
      return "unknown event '" + event_ + "'";
    }
    return {};
  }

  std::string Touch(ScriptedInput::When when) {
    if (args_.size() < 2) return "'touch' needs a finger id and down, move, up or cancel";
    auto id = WholeNumber(args_[0]);
    // The upper limit also keeps the narrowing to int below from losing anything.
    if (!id || *id < 0 || *id > 1000) return "bad finger id '" + args_[0] + "'";
    const int finger = int(*id);
    const std::string& action = args_[1];
    if (action == "down" || action == "move") {
      // How many values are right depends on the action, so the general count check is not used
      // here.
      if (args_.size() != 3) return "'touch " + action + "' needs a point x,y";
      Vector2 at;
      if (auto e = Point(args_[2], at); !e.empty()) return e;
      action == "down" ? script_.TouchDown(when, finger, at) : script_.TouchMove(when, finger, at);
    } else if (action == "up" || action == "cancel") {
      if (args_.size() != 2) return "too many values for 'touch " + action + "'";
      action == "up" ? script_.TouchUp(when, finger) : script_.TouchCancel(when, finger);
    } else {
      return "unknown touch action '" + action + "'";
    }
    return {};
  }

  std::string Count(size_t n) const {
    if (args_.size() < n) return "too few values for '" + event_ + "'";
    if (args_.size() > n) return "too many values for '" + event_ + "'";
    return {};
  }

  static std::string Point(const std::string& text, Vector2& out) {
    auto v = Numbers<2>(text);
    if (!v) return "bad point '" + text + "' (want x,y)";
    out = {(*v)[0], (*v)[1]};
    return {};
  }

  // "30f" means 30 frames; "0.5s" and "0.5" both mean half a second. Zero and negative lengths are
  // refused.
  static std::string Duration(std::string_view text, ScriptedInput::Span& out) {
    const std::string bad = "bad duration '" + std::string(text) + "'";
    if (text.ends_with('f')) {
      auto frames = WholeNumber(text.substr(0, text.size() - 1));
      if (!frames || *frames <= 0) return bad;
      out = ScriptedInput::Frames(*frames);
      return {};
    }
    if (text.ends_with('s')) text.remove_suffix(1);
    auto seconds = Number(text);
    if (!seconds || *seconds <= 0) return bad;
    out = ScriptedInput::Seconds(*seconds);
    return {};
  }

  ScriptedInput& script_;
  std::vector<std::string> words_;
  std::string event_;
  // Points into words_, so that vector must not change once this is set.
  std::span<const std::string> args_;
};

}  // namespace

// Keeps going after a bad line so that one run reports all of them, but a single bad line means no
// script is returned.
std::optional<ScriptedInput> ScriptedInput::Parse(std::string_view text) {
  ScriptedInput script;
  bool good = true;
  int number = 0;
  while (!text.empty() || number == 0) {
    ++number;
    const size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);

    std::string error;
    auto words = Words(line, error);
    // Blank and comment lines are skipped after being counted, so reported numbers match the file.
    if (words && words->empty()) continue;
    // When splitting failed, error already holds the reason and the line parser is not run.
    if (words) error = LineParser(script, std::move(*words)).Run();
    if (!error.empty()) {
      Log::Error("Input script line " + std::to_string(number) + ": " + error);
      good = false;
    }
  }
  if (!good) return std::nullopt;
  return script;
}

std::optional<ScriptedInput> ScriptedInput::LoadFile(const std::filesystem::path& path) {
  auto text = ReadText(path);
  if (!text) return std::nullopt;
  auto script = Parse(*text);
  // Parse reports line numbers only, so the file is named here.
  if (!script) Log::Error("Input script " + path.string() + " has errors");
  return script;
}

}  // namespace engine
