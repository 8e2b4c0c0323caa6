#pragma once
// Drives an engine in a desktop window (SDL2, OpenGL 3.3 core, SDL audio):
// every frame it takes the window's events into the engine's input, steps the
// engine, draws the frame's draw list and the immediate-mode GUI, swaps, and
// mixes the frame's sound into the audio device's queue (never waiting on it).
// Window focus loss pauses the application and focus gain resumes it; closing
// the window asks the game to quit. The input kind is desktop, the platform
// identity stays what it was.
//
// The debug console's GUI keeps its own input: a click that goes down on one
// of its windows (and the release that ends it) does not reach the game, nor
// does a key pressed while one of its controls holds the focus. A screen
// capture the game requests is written at the end of that frame as a PNG,
// only under "<data dir>/screenshots/".
//
//   WindowFront front(engine, {.width = 1280, .height = 720});
//   if (!front.Open()) ...;               // no display, no GL 3.3: an error line
//   front.Run(frames);
//
// A source already installed in the input service (a script) keeps driving
// the game; the window's own devices are used otherwise.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

union SDL_Event;

namespace engine {

class AudioMixer;
class GlRenderer;
class ImGuiBackend;
class Texture;
class WindowInput;
struct ScreenCaptureRequest;

struct WindowOptions {
  int width = 1280;
  int height = 720;
  // Seconds every frame advances by; without, each frame advances by the
  // measured wall time.
  std::optional<double> fixedStep;
  // Frames wait for the display's refresh.
  bool vsync = true;
  bool sound = true;
  bool printLog = true;
};

class WindowFront {
 public:
  // Time spent per frame, in seconds, summed over the frames run.
  struct Timings {
    int64_t frames = 0;
    double logic = 0;  // Engine::Step
    double draw = 0;   // drawing the list and the GUI, reading back a screenshot
  };

  WindowFront(Engine& engine, WindowOptions options);
  ~WindowFront();
  WindowFront(const WindowFront&) = delete;
  WindowFront& operator=(const WindowFront&) = delete;

  // Whether a display is there to open a window on ($DISPLAY or $WAYLAND_DISPLAY).
  static bool DisplayAvailable();

  // Opens the window and its GL context, the sound device and the controllers;
  // false, with an error line, when the window or the context cannot be made.
  // A sound device that cannot be opened only costs the sound (a warning).
  bool Open();

  void PrintFrom(LogLevel level) { level_ = level; }
  // Asked before every frame; true ends the run.
  void StopWhen(std::function<bool()> stop) { stop_ = std::move(stop); }
  // Writes frame number `frame` (counted from 1 in Run) as a PNG.
  void ScreenshotAt(int64_t frame, std::filesystem::path file);

  // Runs the given number of frames, fewer when the game requests to quit,
  // the window is closed or the stop condition holds; quits the application
  // afterwards when told to or when the game requested it.
  void Run(int64_t frames, bool quitAfter = true);

  const Timings& Times() const { return timings_; }
  // One log line with the frames run, the mean logic and drawing time per
  // frame, and the uploads so far.
  void LogTimings() const;
  const GlRenderer& Renderer() const { return *renderer_; }
  AudioMixer& Mixer() { return *mixer_; }
  // Whether the sound device is open.
  bool HasSound() const { return audioDevice_ != 0; }
  // Writes the last drawn frame as a PNG; false, with an error line, when it cannot.
  bool WriteScreenshot(const std::filesystem::path& file) const;
  // Draws the current frame's list again, with or without the UI, and reads it
  // back as an image (top row first).
  void Capture(Texture& into, bool widgets = true);
  // Writes the last drawn frame for a capture request, each pixel enlarged to
  // multiplier x multiplier; false, with a warning naming the path, when the
  // path lies outside "<data dir>/screenshots/" or the file cannot be written.
  // A relative path is taken inside that folder, which is made when missing.
  bool WriteCapture(const ScreenCaptureRequest& request);
  // The file a capture request may write, or none outside the folder.
  static std::optional<std::filesystem::path> CaptureFile(
      const std::filesystem::path& dataDirectory, const std::string& requested);

 private:
  void PumpEvents();
  // Whether an event belongs to the console's GUI alone; follows the pointer.
  bool KeptForConsole(const SDL_Event& event);
  ImGuiBackend* Imgui() const;
  void Draw();
  void QueueSound(double seconds);
  void Resized();

  Engine& engine_;
  WindowOptions options_;
  int subscription_ = 0;
  LogLevel level_ = LogLevel::Info;
  std::function<bool()> stop_;
  struct Sdl;  // SDL's window and context handles
  std::unique_ptr<Sdl> sdl_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<AudioMixer> mixer_;
  WindowInput* input_ = nullptr;  // owned by the input service when the window feeds it
  uint32_t audioDevice_ = 0;
  std::vector<float> mixed_;
  int drawWidth_ = 0, drawHeight_ = 0;
  float pixelsPerPoint_ = 1;
  // The pointer in pixels from the top-left, its first button, a press not
  // yet seen by a GUI pass, and the buttons whose press the console took.
  float pointerX_ = 0, pointerY_ = 0;
  bool pointerHeld_ = false, pointerPressed_ = false;
  uint32_t consoleButtons_ = 0;
  bool closed_ = false;
  bool imgui_ = false;
  int64_t drawnPasses_ = 0;  // GUI passes drawn so far
  std::optional<int64_t> screenshotFrame_;
  std::filesystem::path screenshotFile_;
  Timings timings_;
};

}  // namespace engine
