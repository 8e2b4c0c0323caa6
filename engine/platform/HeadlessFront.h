#pragma once
// Drives an engine without a window: fixed steps, as fast as it can, with the
// log printed to stderr.

#include <cstdint>

#include "engine/core/Engine.h"

namespace engine {

class HeadlessFront {
 public:
  explicit HeadlessFront(Engine& engine, bool printLog = true);
  ~HeadlessFront();
  HeadlessFront(const HeadlessFront&) = delete;
  HeadlessFront& operator=(const HeadlessFront&) = delete;

  // Runs the given number of frames, fewer when the game requests to quit; quits the
  // application afterwards when told to or when the game requested it.
  void Run(int64_t frames, bool quitAfter = true);

 private:
  Engine& engine_;
  int subscription_ = 0;
};

}  // namespace engine
