/*
 * Steps the engine in a plain loop, sleeping between frames only when a pace is set. The log
 * subscription lasts as long as the object, and Run asks for a quit or stop before each step.
 */
#include "engine/platform/HeadlessFront.h"

#include <thread>

#include "engine/platform/Application.h"

namespace engine {
namespace {

// Frames a paced run may fall behind before it gives up catching up.
constexpr int kMaxBacklogFrames = 5;

HeadlessFront::WallClock SteadyClock() {
  return {[] { return std::chrono::steady_clock::now(); },
          [](HeadlessFront::WallTime until) { std::this_thread::sleep_until(until); }};
}

}  // namespace

HeadlessFront::HeadlessFront(Engine& engine, bool printLog) : engine_(engine) {
  if (printLog)
    subscription_ = engine_.Logs().Subscribe([this](const LogLine& line) {
      if (LevelShows(level_, line.type)) PrintLogLine(line);
    });
}

HeadlessFront::~HeadlessFront() {
  // Zero means nothing was subscribed. The handler captures this, so it must go before the object
  // does.
  if (subscription_) engine_.Logs().Unsubscribe(subscription_);
}

void HeadlessFront::PaceFrames(double seconds, WallClock clock) {
  pace_ = seconds > 0 ? std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds))
                      : std::chrono::steady_clock::duration{};
  // A clock lacking either function is replaced whole, so reading and waiting never mix two
  // clocks.
  clock_ = clock.now && clock.sleepUntil ? std::move(clock) : SteadyClock();
}

void HeadlessFront::Run(int64_t frames, bool quitAfter) {
  const Application& app = engine_.Service<Application>();
  const bool paced = pace_.count() > 0;
  WallTime next = paced ? clock_.now() : WallTime{};
  for (int64_t i = 0; i < frames && !app.QuitRequested(); ++i) {
    if (stop_ && stop_()) break;
    if (paced) {
      const WallTime now = clock_.now();
      // With a 20 ms pace, a frame 60 ms late runs at once and the plan stands; one 120 ms late
      // passes the 100 ms limit and the plan restarts from now.
      if (now < next)
        clock_.sleepUntil(next);
      else if (now - next > pace_ * kMaxBacklogFrames)
        next = now;
      next += pace_;
    }
    engine_.Step();
  }
  if (quitAfter || app.QuitRequested()) engine_.ApplicationQuit();
}

}  // namespace engine
