#pragma once
// Drives an engine without a window, in fixed steps, with the log printed to
// stderr. Frames follow each other as fast as they can, or, paced, start one
// step of wall time apart as a window's frames do.

#include <chrono>
#include <cstdint>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

class HeadlessFront {
 public:
  using WallTime = std::chrono::steady_clock::time_point;
  // The wall clock that pacing reads and waits on: the steady clock, unless a
  // test gives one of its own.
  struct WallClock {
    std::function<WallTime()> now;
    std::function<void(WallTime)> sleepUntil;  // returns at once for a time passed
  };

  explicit HeadlessFront(Engine& engine, bool printLog = true);
  ~HeadlessFront();
  HeadlessFront(const HeadlessFront&) = delete;
  HeadlessFront& operator=(const HeadlessFront&) = delete;

  // Printed lines: those the level shows (default: all).
  void PrintFrom(LogLevel level) { level_ = level; }
  // Frames start this many seconds of wall time apart; 0 (the default) runs
  // them back to back. A run that falls more than a few frames behind starts
  // afresh from the current time instead of rushing to catch up.
  void PaceFrames(double seconds, WallClock clock = {});
  // Asked before every frame; true ends the run (an interrupt, say).
  void StopWhen(std::function<bool()> stop) { stop_ = std::move(stop); }

  // Runs the given number of frames, fewer when the game requests to quit or
  // the stop condition holds; quits the application afterwards when told to or
  // when the game requested it.
  void Run(int64_t frames, bool quitAfter = true);

 private:
  Engine& engine_;
  int subscription_ = 0;
  LogLevel level_ = LogLevel::Info;
  std::chrono::steady_clock::duration pace_{};
  WallClock clock_;
  std::function<bool()> stop_;
};

}  // namespace engine
