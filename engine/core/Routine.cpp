#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace detail {
namespace {

constexpr uint32_t kTomb = UINT32_MAX;
// Game and real time are sums of float steps; a wait is over within this much.
constexpr double kTimeSlack = 1e-6;

}  // namespace

Scheduler::~Scheduler() {
  for (auto& s : states_)
    if (s->inUse && s->handle) s->handle.destroy();
}

RoutineState* Scheduler::Lookup(RoutineHandle handle) const {
  if (!handle.index || handle.index > states_.size()) return nullptr;
  RoutineState* s = states_[handle.index - 1].get();
  return s->inUse && s->generation == handle.generation && !s->stopped ? s : nullptr;
}

size_t Scheduler::Count() const {
  return size_t(std::count_if(states_.begin(), states_.end(),
                              [](const auto& s) { return s->inUse && !s->stopped; }));
}

RoutineHandle Scheduler::Start(Behaviour& owner, std::string name, Routine routine) {
  if (!routine.handle_) return {};
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = uint32_t(states_.size());
    states_.push_back(std::make_unique<RoutineState>());
    states_.back()->index = index;
  }
  RoutineState& s = *states_[index];
  s.handle = std::exchange(routine.handle_, {});
  s.handle.promise().state = &s;
  s.owner = Ref<Behaviour>(owner);
  s.ownerKey = &owner;
  s.name = std::move(name);
  s.inUse = true;
  s.stopped = false;
  s.wait = WaitKind::None;
  s.scheduler = this;
  s.orderPos = uint32_t(order_.size());
  order_.push_back(index);
  RoutineHandle handle{index + 1, s.generation};
  Resume(s);
  return handle;
}

void Scheduler::Resume(RoutineState& s) {
  s.wait = WaitKind::None;
  s.running = true;
  s.handle.resume();
  s.running = false;
  if (s.error) {
    std::string what = "unknown exception";
    try {
      std::rethrow_exception(s.error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    s.error = nullptr;
    std::string where = "routine " + s.name;
    if (Behaviour* b = s.owner.Get())
      where += " of " + std::string(b->ClassName()) + " at " + b->Owner().Path();
    Log::Exception(what, Ref<Object>(s.owner.Get()), where);
    Finish(s);
    return;
  }
  if (s.stopped || s.handle.done()) Finish(s);
}

// Frees the routine (never while it runs) and resumes whatever awaited it.
void Scheduler::Finish(RoutineState& s) {
  const RoutineHandle self{s.index + 1, s.generation};
  s.handle.destroy();
  s.handle = {};
  s.until = nullptr;
  s.owner.Reset();
  s.ownerKey = nullptr;
  s.inUse = false;
  s.stopped = false;
  s.wait = WaitKind::None;
  if (++s.generation == 0) s.generation = 1;
  order_[s.orderPos] = kTomb;
  holes_ = true;
  free_.push_back(s.index);

  ++passes_;
  for (size_t i = 0; i < order_.size(); ++i) {
    if (order_[i] == kTomb) continue;
    RoutineState& w = *states_[order_[i]];
    if (w.wait == WaitKind::Other && w.awaited == self && !w.running && !w.stopped) Resume(w);
  }
  --passes_;
  Compact();
}

void Scheduler::Stop(RoutineHandle handle) {
  RoutineState* s = Lookup(handle);
  if (!s) return;
  s->stopped = true;
  if (!s->running) Finish(*s);
}

void Scheduler::StopNamed(const Behaviour& owner, std::string_view name) {
  ++passes_;
  for (size_t i = 0; i < order_.size(); ++i) {
    if (order_[i] == kTomb) continue;
    RoutineState& s = *states_[order_[i]];
    if (s.ownerKey == &owner && s.name == name && !s.stopped) Stop({s.index + 1, s.generation});
  }
  --passes_;
  Compact();
}

void Scheduler::StopAll(const Behaviour& owner) {
  ++passes_;
  for (size_t i = 0; i < order_.size(); ++i) {
    if (order_[i] == kTomb) continue;
    RoutineState& s = *states_[order_[i]];
    if (s.ownerKey == &owner && !s.stopped) Stop({s.index + 1, s.generation});
  }
  --passes_;
  Compact();
}

bool Scheduler::Due(RoutineState& s) {
  switch (s.wait) {
    case WaitKind::NextFrame:
      return time_.frameCount >= s.frame;
    case WaitKind::GameSeconds:
      return time_.time + kTimeSlack >= s.deadline;
    case WaitKind::RealSeconds:
      return time_.realtime + kTimeSlack >= s.deadline;
    case WaitKind::Until: {
      try {
        return s.until();
      } catch (const std::exception& e) {
        Log::Exception(e.what(), Ref<Object>(s.owner.Get()), "wait condition of routine " + s.name);
        s.stopped = true;
        Finish(s);
        return false;
      }
    }
    default:
      return false;
  }
}

void Scheduler::ResumeDue() {
  ++passes_;
  // Routines started or re-suspended during the pass wait for the next frame.
  for (size_t i = 0, n = order_.size(); i < n; ++i) {
    if (order_[i] == kTomb) continue;
    RoutineState& s = *states_[order_[i]];
    if (s.running || s.stopped || s.wait == WaitKind::None) continue;
    if (Due(s) && s.inUse) Resume(s);
  }
  --passes_;
  Compact();
}

void Scheduler::ResumeEndOfFrame() {
  ++passes_;
  for (size_t i = 0, n = order_.size(); i < n; ++i) {
    if (order_[i] == kTomb) continue;
    RoutineState& s = *states_[order_[i]];
    if (s.wait == WaitKind::EndOfFrame && !s.running && !s.stopped && time_.frameCount >= s.frame)
      Resume(s);
  }
  --passes_;
  Compact();
}

void Scheduler::Compact() {
  if (!holes_ || passes_) return;
  size_t out = 0;
  for (uint32_t index : order_) {
    if (index == kTomb) continue;
    states_[index]->orderPos = uint32_t(out);
    order_[out++] = index;
  }
  order_.resize(out);
  holes_ = false;
}

void Scheduler::WaitNextFrame(RoutineState& s) {
  s.wait = WaitKind::NextFrame;
  s.frame = time_.frameCount + (phase_ == FramePhase::Outside ? 0 : 1);
}

void Scheduler::WaitSeconds(RoutineState& s, double seconds, bool real) {
  s.wait = real ? WaitKind::RealSeconds : WaitKind::GameSeconds;
  s.deadline = (real ? time_.realtime : time_.time) + seconds;
}

void Scheduler::WaitEndOfFrame(RoutineState& s) {
  s.wait = WaitKind::EndOfFrame;
  s.frame = time_.frameCount + (phase_ == FramePhase::EndOfFrame ? 1 : 0);
}

bool Scheduler::WaitUntil(RoutineState& s, std::function<bool()> predicate) {
  if (!s.stopped && predicate()) return false;
  s.wait = WaitKind::Until;
  s.until = std::move(predicate);
  return true;
}

bool Scheduler::WaitFor(RoutineState& s, RoutineHandle other) {
  if (!s.stopped && !Lookup(other)) return false;
  s.wait = WaitKind::Other;
  s.awaited = other;
  return true;
}

}  // namespace detail

void Routine::promise_type::unhandled_exception() noexcept {
  state->error = std::current_exception();
}

bool RoutineHandle::await_suspend(std::coroutine_handle<> waiter) const {
  detail::RoutineState& s = detail::StateOf(waiter);
  return s.scheduler->WaitFor(s, *this);
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const {
  detail::RoutineState& s = detail::StateOf(h);
  s.scheduler->WaitNextFrame(s);
}

void Seconds::await_suspend(std::coroutine_handle<> h) const {
  detail::RoutineState& s = detail::StateOf(h);
  s.scheduler->WaitSeconds(s, seconds, false);
}

void RealSeconds::await_suspend(std::coroutine_handle<> h) const {
  detail::RoutineState& s = detail::StateOf(h);
  s.scheduler->WaitSeconds(s, seconds, true);
}

void EndOfFrame::await_suspend(std::coroutine_handle<> h) const {
  detail::RoutineState& s = detail::StateOf(h);
  s.scheduler->WaitEndOfFrame(s);
}

bool Until::await_suspend(std::coroutine_handle<> h) {
  detail::RoutineState& s = detail::StateOf(h);
  return s.scheduler->WaitUntil(s, std::move(predicate));
}

}  // namespace engine
