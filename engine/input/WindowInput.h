#pragma once
// The window's real devices as an input source: the keyboard by the keys'
// places (scan codes, so every layout reads the same; AltGr is Right Alt), the mouse (its
// left button is also finger 0, so a click is a tap and a drag a swipe), the
// wheel as the "Mouse ScrollWheel" axis, and game controllers through SDL's
// controller mapping, connected and removed while the game runs. A press that
// is let go before the next frame still counts as held for that one frame.
//
// Controller buttons take the desktop numbering (A 0, B 1, X 2, Y 3, left and
// right shoulder 4 and 5, back 6, start 7, the sticks 8 and 9, guide 10, the
// pad's up, down, left and right 11 to 14); the left stick and the pad drive
// "Horizontal" and "Vertical" (up is positive), the triggers "Triggers" (left
// positive, right negative).

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputSource.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class WindowInput : public InputSource {
 public:
  WindowInput() = default;
  ~WindowInput() override;
  WindowInput(const WindowInput&) = delete;
  WindowInput& operator=(const WindowInput&) = delete;
  WindowInput(WindowInput&& other) noexcept;
  WindowInput& operator=(WindowInput&&) = delete;

  // The drawable's height in pixels (mouse rows count from the bottom) and the
  // pixels per window point.
  void SetScreen(int heightPixels, float pixelsPerPoint);
  // Takes one SDL event; answers whether it was an input event.
  bool Handle(const SDL_Event& event);
  void Update(RawInput& raw, int64_t frame, double realtime) override;

  // The engine key of an SDL scancode; none for keys the engine has no name for.
  static std::optional<Key> KeyFromScancode(int scancode);
  // The engine button number of an SDL controller button; none past the table.
  static std::optional<int> ButtonFromController(int button);

 private:
  struct Pad {
    int32_t instance = 0;
    _SDL_GameController* controller = nullptr;
    std::string name;
  };
  void SetKey(InputControl control, bool down);
  void Added(int deviceIndex);
  void Removed(int32_t instance);

  std::bitset<kKeyCount> keys_, keysPressed_;
  std::bitset<kControllerButtonCount> buttons_, buttonsPressed_;
  std::bitset<kMouseButtonCount> mouse_, mousePressed_;
  Vector2 mousePosition_;
  std::vector<RawTouch> touches_;
  float wheel_ = 0;
  float stickX_ = 0, stickY_ = 0, leftTrigger_ = 0, rightTrigger_ = 0;
  std::vector<Pad> pads_;
  bool padsChanged_ = false;
  int heightPixels_ = 720;
  float pixelsPerPoint_ = 1;
};

}  // namespace engine
