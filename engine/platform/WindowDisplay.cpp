// Whether a window could open, answered without the window front's own libraries, so that
// a headless run can decide before loading them.

#include <cstdlib>

#include "engine/platform/WindowFront.h"

namespace engine {

bool WindowFront::DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace engine
