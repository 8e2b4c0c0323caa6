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
//
// The rule for Until predicates. g++ 12 miscompiles a lambda (or any aggregate)
// built inside a co_await expression: its captures are made as separate
// temporaries, the lambda gets a bitwise copy of them, and both are destroyed,
// so a lambda that captures a string, a container or a smart pointer by value
// is freed twice. A predicate written in place must therefore be trivially
// copyable (capturing only references, pointers, `this`, numbers, refs); one
// that owns memory is named first, and the wait keeps its own copy of it:
//
//   co_await engine::Until([this] { return p_Ready; });        // in place: fine
//   auto arrived = [this, name] { return Find(name) != nullptr; };
//   co_await engine::Until(arrived);                           // named: fine
//
// `co_await engine::Until([name] { ... })` with an owning capture does not
// compile.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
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

enum class WaitKind : uint8_t {
  None,
  NextFrame,
  GameSeconds,
  RealSeconds,
  EndOfFrame,
  Until,
  Other
};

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
    // What the routine last awaited, noted as it suspends; in the frame, where
    // the suspending routine writes without a hop.
    detail::WaitKind wait = detail::WaitKind::None;
    double seconds = 0;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept;
    void unhandled_exception() noexcept;
    // Routine frames are kept for reuse by size once they end (RoutineFrames.cpp), so that
    // starting a routine allocates nothing once one as large has ended.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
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

using RoutineFrame = std::coroutine_handle<Routine::promise_type>;

// Where a frame is, for waits that depend on it.
enum class FramePhase : uint8_t { Outside, Running, EndOfFrame };

// The ready lists a routine can wait in: the routine step of the frame, and
// the end of the frame. A routine in neither is not queued, or is running.
enum class ReadyListId : uint8_t { Due, EndOfFrame, None, Running };

// One started routine: what each resume touches, one cache line, pooled and
// reused. The rest of what a routine has is in its RoutineInfo, in a parallel
// pool.
struct alignas(64) RoutineState {
  RoutineFrame handle;
  WaitKind wait = WaitKind::None;        // what it waits for, once filed
  ReadyListId list = ReadyListId::None;  // the ready list holding it, or Running
  uint8_t halt = 0;                      // kStopAsked, kEnded: finishes once it has suspended
  bool inUse = false;
  uint32_t index = 0;  // slot in the scheduler
  uint32_t generation = 1;
  int64_t frame = 0;    // next frame / end of frame: the first frame it may resume in
  double deadline = 0;  // seconds: when the wait is over
  uint64_t seq = 0;     // start order, unique for the scheduler's life
  Scheduler* scheduler = nullptr;
  std::exception_ptr error;

  static constexpr uint8_t kStopAsked = 1;  // stopped while it ran
  static constexpr uint8_t kEnded = 2;      // returned or threw
  bool Stopped() const { return halt & kStopAsked; }
};

struct RoutineInfo {
  bool (*until)(void*) = nullptr;  // the predicate, kept in the awaiting frame
  void* untilArg = nullptr;
  // Waiting on another routine: linked into its waiters, in start order.
  RoutineState* awaited = nullptr;
  RoutineState* prevWaiter = nullptr;
  RoutineState* nextWaiter = nullptr;
  RoutineState* firstWaiter = nullptr;
  RoutineState* lastWaiter = nullptr;
  // The owner's routines, in start order.
  RoutineState* prevOfOwner = nullptr;
  RoutineState* nextOfOwner = nullptr;
  Ref<Behaviour> owner;
  const Behaviour* ownerKey = nullptr;
  std::string name;
};

// Routines whose waits are checked in one step of the frame. `main` is in start
// order; a routine queued behind a later-started one goes to `late`, and a pass
// walks both in start order. An entry whose routine no longer names this list
// is stale (the routine stopped) and is skipped; the slot of a routine stopped
// while queued is not reused until no stale entry can name it.
struct ReadyList {
  std::vector<RoutineState*> main, late;
  std::vector<RoutineState*> passMain, passLate;    // what the running pass walks
  std::vector<std::pair<uint32_t, uint32_t>> held;  // slots stopped while queued, and the epoch
  uint32_t epoch = 0;                               // passes begun
  size_t stale = 0;
  bool passing = false;

  void Push(RoutineState& s, ReadyListId id) {
    s.list = id;
    if (!passing && (main.empty() || main.back()->seq < s.seq))
      main.push_back(&s);
    else
      late.push_back(&s);
  }
};

// Owns every routine of one engine and resumes them.
class Scheduler {
 public:
  Scheduler(const TimeState& time, const FramePhase& phase) : time_(time), phase_(phase) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  RoutineHandle Start(Behaviour& owner, std::string name, Routine routine);
  void Stop(RoutineHandle handle);
  void StopNamed(const Behaviour& owner, std::string_view name);
  void StopAll(const Behaviour& owner);
  bool IsRunning(RoutineHandle handle) const { return Lookup(handle) != nullptr; }
  size_t Count() const { return live_ - pendingStops_; }

  // Frame steps: waits that are over resume, in start order.
  void ResumeDue();
  void ResumeEndOfFrame();

  // Called by the waits from inside a running routine.
  bool WaitUntil(RoutineState& s, bool (*until)(void*), void* arg);  // false: no wait
  bool WaitFor(RoutineState& s, RoutineHandle other);                // false: no wait

 private:
  static constexpr uint32_t kChunkBits = 6;  // states are pooled 64 to a chunk
  struct OwnerRoutines {
    RoutineState* first = nullptr;
    RoutineState* last = nullptr;
  };

  static constexpr uint32_t kChunkMask = (1u << kChunkBits) - 1;
  RoutineState& Slot(uint32_t index) const {
    return chunks_[index >> kChunkBits][index & kChunkMask];
  }
  RoutineInfo& Info(const RoutineState& s) const {
    return infoChunks_[s.index >> kChunkBits][s.index & kChunkMask];
  }
  RoutineState* Lookup(RoutineHandle handle) const;
  RoutineState& Allocate();
  int64_t NextFrameNumber() const;
  void Resume(RoutineState& s);
  bool Queue(RoutineState& s, ReadyListId inPass);
  void Stop(RoutineState& s);
  void Finish(RoutineState& s);
  void Ended(RoutineState& s);
  bool Due(RoutineState& s);
  template <ReadyListId id>
  void Pass();
  template <ReadyListId id>
  void Visit(RoutineState& s, int64_t frame, int64_t nextFrame, RoutineState**& out);
  void Shed(ReadyList& list, ReadyListId id);
  template <class Match>
  void StopWhere(const Behaviour& owner, Match match);
  void LogFailure(RoutineState& s, const char* step, const char* what);

  const TimeState& time_;
  const FramePhase& phase_;
  std::vector<std::unique_ptr<RoutineState[]>> chunks_;
  std::vector<std::unique_ptr<RoutineInfo[]>> infoChunks_;
  uint32_t slots_ = 0;
  std::vector<uint32_t> free_;
  ReadyList lists_[2];  // by ReadyListId
  using Owners = std::unordered_map<const Behaviour*, OwnerRoutines>;
  Owners owners_;
  // Entries of owners whose last routine ended, kept so that the next new owner allocates none.
  std::vector<Owners::node_type> spareOwners_;
  std::vector<std::pair<RoutineState*, uint64_t>>
      waiters_;  // being resumed; nested finishes stack up
  uint64_t nextSeq_ = 0;
  size_t live_ = 0;
  size_t pendingStops_ = 0;
};

inline RoutineState& StateOf(RoutineFrame h) {
  return *h.promise().state;
}

}  // namespace detail

// The waits, each awaited from a Routine. The common ones only note what they
// wait for; the scheduler files the routine once it has suspended.

// Resumes in the next frame, never later in the frame it was asked in; asked
// between frames, in the next frame's routine step.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(detail::RoutineFrame h) const noexcept {
    h.promise().wait = detail::WaitKind::NextFrame;
  }
  void await_resume() const noexcept {}
};

// Game time: holds while the time scale is 0. Over in the first frame whose
// game time reaches the wait's start plus t (within a microsecond).
struct Seconds {
  explicit Seconds(double t) : seconds(t) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(detail::RoutineFrame h) const noexcept {
    h.promise().wait = detail::WaitKind::GameSeconds;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

// Real time, whatever the time scale.
struct RealSeconds {
  explicit RealSeconds(double t) : seconds(t) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(detail::RoutineFrame h) const noexcept {
    h.promise().wait = detail::WaitKind::RealSeconds;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

// Resumes at the end of this frame, after everything has drawn.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(detail::RoutineFrame h) const noexcept {
    h.promise().wait = detail::WaitKind::EndOfFrame;
  }
  void await_resume() const noexcept {}
};

// Resumes once the predicate holds: checked at once when awaited, then once in
// every routine step of the frame. The wait owns a copy of the predicate, made
// before the routine suspends (see the rule at the top of this file).
template <class P>
class Until {
 public:
  explicit Until(const P& named) : predicate_(named) {}
  explicit Until(P&& inPlace) requires std::is_trivially_copyable_v<P> : predicate_(inPlace) {}
  // An owning predicate written inside co_await: name it first (top of file).
  Until(P&&) requires(!std::is_trivially_copyable_v<P>) = delete;

  bool await_ready() const noexcept { return false; }
  bool await_suspend(detail::RoutineFrame h) {
    detail::RoutineState& s = detail::StateOf(h);
    return s.scheduler->WaitUntil(s, &Check, &predicate_);
  }
  void await_resume() const noexcept {}

 private:
  static bool Check(void* p) { return bool(std::invoke(*static_cast<P*>(p))); }
  P predicate_;
};
template <class P>
Until(P&&) -> Until<std::decay_t<P>>;

}  // namespace engine
