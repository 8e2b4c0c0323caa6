#pragma once
// Waiting routines: C++20 coroutines started on a behaviour. Starting one runs
// it up to its first wait inside the start call; the engine resumes it when its
// wait is over. A routine lives and stops with its behaviour's scene object.
//
//   engine::Routine Fader::_Fade() {
//     co_await engine::Seconds(0.5f);
//     ...
//   }
//   StartRoutine("_Fade", _Fade());

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Behaviour;
struct TimeState;
class Routine;

namespace detail {
class Scheduler;
struct RoutineState;
}  // namespace detail

// Names a started routine. Stale handles are harmless: they name nothing.
struct RoutineHandle {
  uint32_t index = 0;  // slot + 1; 0 is no routine
  uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;

  // Awaiting a handle resumes when that routine ends or is stopped.
  bool await_ready() const noexcept { return index == 0; }
  bool await_suspend(std::coroutine_handle<> waiter) const;
  void await_resume() const noexcept {}
};

class Routine {
 public:
  struct promise_type {
    detail::RoutineState* state = nullptr;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }

 private:
  friend class detail::Scheduler;
  explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  std::coroutine_handle<promise_type> handle_;
};

namespace detail {

enum class WaitKind : uint8_t {
  None,
  NextFrame,
  GameSeconds,
  RealSeconds,
  EndOfFrame,
  Until,
  Other
};

// Where a frame is, for waits that depend on it.
enum class FramePhase : uint8_t { Outside, Running, EndOfFrame };

struct RoutineState {
  std::coroutine_handle<Routine::promise_type> handle;
  Ref<Behaviour> owner;
  const Behaviour* ownerKey = nullptr;
  std::string name;
  uint32_t index = 0;  // slot in the scheduler
  uint32_t generation = 1;
  uint32_t orderPos = 0;
  bool inUse = false;
  bool running = false;
  bool stopped = false;
  WaitKind wait = WaitKind::None;
  int64_t frame = 0;
  double deadline = 0;
  std::function<bool()> until;
  RoutineHandle awaited;
  std::exception_ptr error;
  Scheduler* scheduler = nullptr;
};

// Owns every routine of one engine and resumes them.
class Scheduler {
 public:
  Scheduler(const TimeState& time, const FramePhase& phase) : time_(time), phase_(phase) {}
  ~Scheduler();

  RoutineHandle Start(Behaviour& owner, std::string name, Routine routine);
  void Stop(RoutineHandle handle);
  void StopNamed(const Behaviour& owner, std::string_view name);
  void StopAll(const Behaviour& owner);
  bool IsRunning(RoutineHandle handle) const { return Lookup(handle) != nullptr; }
  size_t Count() const;

  // Frame steps: waits that are over resume, in start order.
  void ResumeDue();
  void ResumeEndOfFrame();

  // Called by the waits from inside a running routine.
  void WaitNextFrame(RoutineState& s);
  void WaitSeconds(RoutineState& s, double seconds, bool real);
  void WaitEndOfFrame(RoutineState& s);
  bool WaitUntil(RoutineState& s, std::function<bool()> predicate);  // false: no wait needed
  bool WaitFor(RoutineState& s, RoutineHandle other);                // false: no wait needed

 private:
  RoutineState* Lookup(RoutineHandle handle) const;
  void Resume(RoutineState& s);
  void Finish(RoutineState& s);
  bool Due(RoutineState& s);
  void Compact();

  const TimeState& time_;
  const FramePhase& phase_;
  std::vector<std::unique_ptr<RoutineState>> states_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> order_;  // slot indices in start order; kTomb once finished
  bool holes_ = false;
  int passes_ = 0;  // iterations of order_ under way; compaction waits for them
};

// The state of the routine that is suspending; every engine wait is awaited
// from a Routine.
inline RoutineState& StateOf(std::coroutine_handle<> h) {
  return *std::coroutine_handle<Routine::promise_type>::from_address(h.address()).promise().state;
}

}  // namespace detail

// Resumes in the next frame, never later in the frame it was asked in.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Game time: holds while the time scale is 0. Over in the first frame whose
// game time reaches the wait's start plus t (within a microsecond).
struct Seconds {
  explicit Seconds(double t) : seconds(t) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Real time, whatever the time scale.
struct RealSeconds {
  explicit RealSeconds(double t) : seconds(t) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Resumes at the end of this frame, after everything has drawn.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Resumes once the predicate holds: at once when it already does, otherwise
// polled once a frame with the other waits.
struct Until {
  explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};

}  // namespace engine
