#pragma once
// Per-engine input: builds each frame's InputState at the frame's start (the
// Input frame hook) from the current source, and remembers the previous frame
// to say what went down or up. Without a source every read stays neutral.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputState.h"

namespace engine {

class InputService : public EngineService {
 public:
  explicit InputService(Engine& engine);

  // Replaces the source; the raw state carries over.
  void SetSource(std::unique_ptr<InputSource> source);
  // Takes a source by value and answers the installed one.
  template <class T>
  T& Use(T source) {
    auto owned = std::make_unique<T>(std::move(source));
    T& installed = *owned;
    SetSource(std::move(owned));
    return installed;
  }
  InputSource* Source() const { return source_.get(); }

  // This frame's state; neutral before the first frame.
  const InputState& State() const { return state_; }
  const RawInput& Raw() const { return raw_; }

  bool CursorLocked() const { return cursorLocked_; }
  void SetCursorLocked(bool locked) { cursorLocked_ = locked; }

  // Logs the warning the first time this text comes up in this engine.
  void WarnOnce(std::string_view text);

 private:
  void BuildFrame();
  void BuildTouches(InputState& next);

  Engine& engine_;
  std::unique_ptr<InputSource> source_;
  RawInput raw_;
  InputState state_;
  std::vector<std::pair<int, Vector2>> fingers_;  // down at the end of the last frame
  bool cursorLocked_ = false;
  std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
