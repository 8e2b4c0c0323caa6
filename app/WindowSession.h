#pragma once
// The window front as pelk drives it, behind an interface, so that the front and its
// libraries (SDL2, OpenGL, the sound and display systems under them) live in a module that
// is loaded only when a window is wanted: a headless run never maps them.
//
//   std::string error;
//   auto window = pelk::LoadWindowFront(engine, options, error);  // none: see error
//   if (window && window->Open()) window->Run(frames);
//
// The module is looked for next to the executable first, then where the build put it. It
// stays loaded until the process ends.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/WindowFront.h"

namespace pelk {

class WindowSession {
 public:
  virtual ~WindowSession() = default;
  virtual void PrintFrom(engine::LogLevel level) = 0;
  virtual bool Open() = 0;
  virtual void ScreenshotAt(int64_t frame, std::filesystem::path file) = 0;
  virtual void StopWhen(std::function<bool()> stop) = 0;
  virtual void Run(int64_t frames) = 0;
  virtual void LogTimings() const = 0;
};

// The module's one entry: makes a window front over `engine`.
using MakeWindowSession = WindowSession* (*)(engine::Engine& engine,
                                             const engine::WindowOptions& options);
inline constexpr const char* kWindowSessionEntry = "pelk_make_window_session";

// None when no module loads, with what went wrong in `error`.
std::unique_ptr<WindowSession> LoadWindowFront(engine::Engine& engine,
                                               const engine::WindowOptions& options,
                                               std::string& error);

}  // namespace pelk
