/*
 * At each frame start the source updates a raw picture that persists, and a fresh state is derived
 * by comparing that picture with the previous frame. Buttons compare held sets, while touches
 * compare finger positions kept from the last build. The finished state replaces the old one in a
 * single move at the end, so the old one stays readable while the new one is built.
 */
#include "engine/input/InputService.h"

#include <algorithm>

namespace engine {

InputService::InputService(Engine& engine) : engine_(engine) {
  // The hook captures this, so the service must stay at the same address for as long as the engine
  // can run the hook.
  engine_.AddFrameHook(FrameHook::FrameStart, [this] { BuildFrame(); });
}

void InputService::SetSource(std::unique_ptr<InputSource> source) {
  source_ = std::move(source);
}

void InputService::WarnOnce(std::string_view text) {
  if (warned_.contains(text)) return;
  warned_.emplace(text);
  Log::Warning(text);
}

void InputService::BuildFrame() {
  const TimeState& time = engine_.GetTime();
  if (source_) source_->Update(raw_, time.frameCount, time.realtime);

  InputState next;
  // state_ still holds the previous frame here, which is what makes down and up come out right.
  next.keys.Set(raw_.keys, state_.keys.held);
  next.controllerButtons.Set(raw_.controllerButtons, state_.controllerButtons.held);
  next.mouseButtons.Set(raw_.mouseButtons, state_.mouseButtons.held);
  next.mousePosition = raw_.mousePosition;
  next.axes = raw_.axes;
  next.acceleration = raw_.acceleration;
  next.controllerNames = raw_.controllerNames;
  next.accelerometerPresent = raw_.accelerometerPresent;
  next.gyroscopePresent = raw_.gyroscopePresent;
  BuildTouches(next);
  state_ = std::move(next);
}

// Gives each finger a phase and a delta. A finger last at (10,10) and now at (13,10) gets delta
// (3,0) and Moved; one not known before keeps Began and a zero delta.
void InputService::BuildTouches(InputState& next) {
  std::vector<std::pair<int, Vector2>> down;
  auto before = [this](int id) {
    return std::find_if(fingers_.begin(), fingers_.end(), [id](auto& f) { return f.first == id; });
  };
  for (const RawTouch& raw : raw_.touches) {
    if (std::any_of(next.touches.begin(), next.touches.end(),
                    [&](const Touch& t) { return t.fingerId == raw.fingerId; }))
      continue;  // one entry per finger
    Touch touch{raw.fingerId, TouchPhase::Began, raw.position, {}};
    auto last = before(raw.fingerId);
    if (last != fingers_.end()) touch.deltaPosition = raw.position - last->second;
    const bool moved = touch.deltaPosition.x != 0 || touch.deltaPosition.y != 0;
    switch (raw.lift) {
      case RawTouch::Lift::Ended:
        touch.phase = TouchPhase::Ended;
        break;
      case RawTouch::Lift::Canceled:
        touch.phase = TouchPhase::Canceled;
        break;
      case RawTouch::Lift::None:
        if (last != fingers_.end())
          touch.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
        down.emplace_back(raw.fingerId, raw.position);
        break;
    }
    next.touches.push_back(touch);
  }
  // Fingers the source dropped without a word end where they were.
  for (auto& [id, position] : fingers_) {
    if (std::none_of(next.touches.begin(), next.touches.end(),
                     [fingerId = id](const Touch& t) { return t.fingerId == fingerId; }))
      next.touches.push_back({id, TouchPhase::Ended, position, {}});
  }
  // Replaced only after the loop above has searched the old list for dropped fingers. Lifted
  // fingers are left out, so the same id begins anew if it returns.
  fingers_ = std::move(down);
  // The raw list persists, so a lifted finger left in it would be reported as ended again next
  // frame.
  std::erase_if(raw_.touches, [](const RawTouch& t) { return t.lift != RawTouch::Lift::None; });
}

}  // namespace engine
