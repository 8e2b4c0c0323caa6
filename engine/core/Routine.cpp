#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace detail {
namespace {

// Game and real time are sums of float steps; a wait is over within this much.
constexpr double kTimeSlack = 1e-6;
// A ready list sheds the entries of stopped routines once they are this many
// and at least half of it.
constexpr size_t kShedAt = 64;
// At most this many entries of owners without routines are kept for new owners.
constexpr size_t kSpareOwners = 64;

std::string What(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown exception";
}

}  // namespace

Scheduler::~Scheduler() {
  // The engine has stopped every routine by now; what is left goes without
  // resuming anyone, whatever the frames' locals do as they go.
  owners_.clear();
  std::vector<RoutineFrame> frames;
  for (uint32_t i = 0; i < slots_; ++i) {
    RoutineState& s = Slot(i);
    if (s.inUse && s.handle) frames.push_back(s.handle);
    s.inUse = false;
    s.handle = {};
  }
  for (RoutineFrame h : frames) h.destroy();
}

RoutineState* Scheduler::Lookup(RoutineHandle handle) const {
  if (!handle.index || handle.index > slots_) return nullptr;
  RoutineState& s = Slot(handle.index - 1);
  return s.inUse && s.generation == handle.generation && !s.Stopped() ? &s : nullptr;
}

RoutineState& Scheduler::Allocate() {
  if (!free_.empty()) {
    const uint32_t index = free_.back();
    free_.pop_back();
    return Slot(index);
  }
  if ((slots_ & kChunkMask) == 0) {
    chunks_.push_back(std::make_unique<RoutineState[]>(size_t(1) << kChunkBits));
    infoChunks_.push_back(std::make_unique<RoutineInfo[]>(size_t(1) << kChunkBits));
    // A routine waits in one ready list at a time: with room for every slot, the lists do not
    // grow while routines come and go within the pool.
    const size_t room = chunks_.size() << kChunkBits;
    free_.reserve(room);
    for (ReadyList& list : lists_)
      for (auto* v : {&list.main, &list.late, &list.passMain, &list.passLate}) v->reserve(room);
    for (ReadyList& list : lists_) list.held.reserve(room);
  }
  RoutineState& s = Slot(slots_);
  s.index = slots_++;
  return s;
}

RoutineHandle Scheduler::Start(Behaviour& owner, std::string name, Routine routine) {
  if (!routine.handle_) return {};
  RoutineState& s = Allocate();
  s.handle = std::exchange(routine.handle_, {});
  s.handle.promise().state = &s;
  Info(s).owner = Ref<Behaviour>(owner);
  Info(s).ownerKey = &owner;
  Info(s).name = std::move(name);
  s.seq = ++nextSeq_;
  s.inUse = true;
  s.halt = 0;
  s.wait = WaitKind::None;
  s.list = ReadyListId::None;
  s.scheduler = this;
  auto entry = owners_.find(&owner);
  if (entry == owners_.end()) {
    if (spareOwners_.empty()) {
      entry = owners_.emplace(&owner, OwnerRoutines{}).first;
    } else {
      Owners::node_type node = std::move(spareOwners_.back());
      spareOwners_.pop_back();
      node.key() = &owner;
      node.mapped() = OwnerRoutines{};
      entry = owners_.insert(std::move(node)).position;
    }
  }
  OwnerRoutines& mine = entry->second;
  Info(s).prevOfOwner = mine.last;
  Info(s).nextOfOwner = nullptr;
  (mine.last ? Info(*mine.last).nextOfOwner : mine.first) = &s;
  mine.last = &s;
  ++live_;
  const RoutineHandle handle{s.index + 1, s.generation};
  Resume(s);
  return handle;
}

// The frame a next-frame wait asked now resumes in.
int64_t Scheduler::NextFrameNumber() const {
  return time_.frameCount + (phase_ == FramePhase::Outside ? 0 : 1);
}

// Runs the routine to its next wait and files it under that wait.
void Scheduler::Resume(RoutineState& s) {
  s.handle.promise().wait = s.wait = WaitKind::None;
  s.list = ReadyListId::Running;
  s.handle.resume();
  if (s.halt)
    Ended(s);
  else
    Queue(s, ReadyListId::None);
}

// Files a routine that has just suspended under what it awaits. From a list's
// own pass, a routine going back to that list is left to the pass, which files
// it in the walk's order (true).
bool Scheduler::Queue(RoutineState& s, ReadyListId inPass) {
  const Routine::promise_type& p = s.handle.promise();
  ReadyListId to = ReadyListId::Due;
  switch (s.wait = p.wait) {
    case WaitKind::NextFrame:
      s.frame = NextFrameNumber();
      break;
    case WaitKind::GameSeconds:
      s.deadline = time_.time + p.seconds;
      break;
    case WaitKind::RealSeconds:
      s.deadline = time_.realtime + p.seconds;
      break;
    case WaitKind::Until:
      break;
    case WaitKind::EndOfFrame:
      s.frame = time_.frameCount + (phase_ == FramePhase::EndOfFrame ? 1 : 0);
      to = ReadyListId::EndOfFrame;
      break;
    default:  // another routine (linked to it), or something not ours: held until stopped
      s.list = ReadyListId::None;
      return false;
  }
  if (to == inPass) return true;
  lists_[size_t(to)].Push(s, to);
  return false;
}

// Logs what a routine step or a wait condition threw, once, with the path of
// the routine's object.
void Scheduler::LogFailure(RoutineState& s, const char* step, const char* what) {
  std::string where = step;
  if (!Info(s).name.empty()) where += " " + Info(s).name;
  if (Behaviour* b = Info(s).owner.Get())
    LogCallbackException(b, where, what);
  else
    Log::Exception(what, {}, where);
}

// After a resume: the routine returned, threw, or was stopped while it ran.
void Scheduler::Ended(RoutineState& s) {
  if (s.error) {
    const std::exception_ptr error = std::exchange(s.error, nullptr);
    LogFailure(s, "routine", What(error).c_str());
  }
  Finish(s);
}

// Drops the stale entries of a list (outside a pass, when they are all in its
// waiting parts) and frees the slots held for them.
void Scheduler::Shed(ReadyList& list, ReadyListId id) {
  const auto stale = [id](const RoutineState* s) { return s->list != id; };
  std::erase_if(list.main, stale);
  std::erase_if(list.late, stale);
  list.stale = 0;
  for (auto [index, epoch] : list.held) free_.push_back(index);
  list.held.clear();
}

// Frees the routine (never while it runs) and resumes, at once and in start
// order, whatever awaited it.
void Scheduler::Finish(RoutineState& s) {
  if (s.Stopped()) --pendingStops_;
  ReadyListId queued = std::exchange(s.list, ReadyListId::None);
  if (queued == ReadyListId::Running) queued = ReadyListId::None;
  if (RoutineState* a = Info(s).awaited) {
    (Info(s).prevWaiter ? Info(*Info(s).prevWaiter).nextWaiter : Info(*a).firstWaiter) =
        Info(s).nextWaiter;
    (Info(s).nextWaiter ? Info(*Info(s).nextWaiter).prevWaiter : Info(*a).lastWaiter) =
        Info(s).prevWaiter;
    Info(s).awaited = Info(s).prevWaiter = Info(s).nextWaiter = nullptr;
  }
  if (auto it = owners_.find(Info(s).ownerKey); it != owners_.end()) {
    OwnerRoutines& mine = it->second;
    (Info(s).prevOfOwner ? Info(*Info(s).prevOfOwner).nextOfOwner : mine.first) =
        Info(s).nextOfOwner;
    (Info(s).nextOfOwner ? Info(*Info(s).nextOfOwner).prevOfOwner : mine.last) =
        Info(s).prevOfOwner;
    if (!mine.first) {
      if (spareOwners_.size() < kSpareOwners) {
        if (spareOwners_.capacity() == 0) spareOwners_.reserve(kSpareOwners);
        spareOwners_.push_back(owners_.extract(it));
      } else {
        owners_.erase(it);
      }
    }
  }
  Info(s).prevOfOwner = Info(s).nextOfOwner = nullptr;

  const size_t base = waiters_.size();
  for (RoutineState* w = Info(s).firstWaiter; w;) {
    RoutineState* next = Info(*w).nextWaiter;
    waiters_.emplace_back(w, w->seq);
    Info(*w).awaited = Info(*w).prevWaiter = Info(*w).nextWaiter = nullptr;
    w = next;
  }
  Info(s).firstWaiter = Info(s).lastWaiter = nullptr;
  const size_t end = waiters_.size();

  const RoutineFrame frame = std::exchange(s.handle, {});
  s.inUse = false;
  s.halt = 0;
  s.wait = WaitKind::None;
  Info(s).until = nullptr;
  Info(s).untilArg = nullptr;
  s.error = nullptr;
  if (++s.generation == 0) s.generation = 1;
  --live_;
  frame.destroy();  // the frame's locals may still call in; the slot is not yet reusable
  Info(s).owner.Reset();
  Info(s).ownerKey = nullptr;
  Info(s).name.clear();
  if (queued == ReadyListId::None) {
    free_.push_back(s.index);
  } else {
    // Its entry is still in the list: the slot waits until that is gone.
    ReadyList& list = lists_[size_t(queued)];
    list.held.emplace_back(s.index, list.epoch);
    // Outside a pass only: during one, its end frees what it can.
    if (++list.stale >= kShedAt && list.stale * 2 >= list.main.size() + list.late.size() &&
        !list.passing)
      Shed(list, queued);
  }

  for (size_t i = base; i < end; ++i) {
    const auto [waiter, seq] = waiters_[i];
    RoutineState& w = *waiter;
    if (w.inUse && w.seq == seq && w.wait == WaitKind::Other && w.list != ReadyListId::Running &&
        !w.Stopped())
      Resume(w);
  }
  waiters_.resize(base);
}

void Scheduler::Stop(RoutineState& s) {
  if (!s.inUse) return;
  if (s.list == ReadyListId::Running) {
    s.halt |= RoutineState::kStopAsked;
    ++pendingStops_;
  } else {
    Finish(s);
  }
}

void Scheduler::Stop(RoutineHandle handle) {
  if (RoutineState* s = Lookup(handle)) Stop(*s);
}

// Stops the owner's routines that match, in start order, including any that
// start while it runs (a resumed waiter may start one).
template <class Match>
void Scheduler::StopWhere(const Behaviour& owner, Match match) {
  uint64_t done = 0;
  RoutineState* next = nullptr;
  uint64_t nextSeq = 0;
  for (;;) {
    if (!next || !next->inUse || next->seq != nextSeq) {
      // Lost the place (the next routine ended meanwhile): back to the first after it.
      const auto it = owners_.find(&owner);
      if (it == owners_.end()) return;
      next = it->second.first;
      while (next && next->seq <= done) next = Info(*next).nextOfOwner;
    }
    while (next && (next->Stopped() || !match(*next))) next = Info(*next).nextOfOwner;
    if (!next) return;
    RoutineState& s = *next;
    done = s.seq;
    next = Info(s).nextOfOwner;
    nextSeq = next ? next->seq : 0;
    Stop(s);
  }
}

void Scheduler::StopNamed(const Behaviour& owner, std::string_view name) {
  StopWhere(owner, [this, name](const RoutineState& s) { return Info(s).name == name; });
}

void Scheduler::StopAll(const Behaviour& owner) {
  if (owners_.empty()) return;
  StopWhere(owner, [](const RoutineState&) { return true; });
}

bool Scheduler::Due(RoutineState& s) {
  switch (s.wait) {
    case WaitKind::NextFrame:
    case WaitKind::EndOfFrame:
      return time_.frameCount >= s.frame;
    case WaitKind::GameSeconds:
      return time_.time + kTimeSlack >= s.deadline;
    case WaitKind::RealSeconds:
      return time_.realtime + kTimeSlack >= s.deadline;
    case WaitKind::Until: {
      // The routine counts as running while its predicate does: a predicate
      // that stops its own routine (say, by hiding the object) only marks it,
      // and the predicate lives until it returns.
      bool ready = false;
      bool failed = false;
      const ReadyListId queued = std::exchange(s.list, ReadyListId::Running);
      try {
        ready = Info(s).until(Info(s).untilArg);
      } catch (const std::exception& e) {
        LogFailure(s, "wait condition of routine", e.what());
        failed = true;
      } catch (...) {
        LogFailure(s, "wait condition of routine", "unknown exception");
        failed = true;
      }
      s.list = queued;
      if (failed || s.Stopped()) {
        s.list = ReadyListId::None;  // its entry is the one being visited
        Finish(s);
        return false;
      }
      return ready;
    }
    default:
      return false;
  }
}

// One entry of a pass: resumed when its wait is over, otherwise kept in order.
template <ReadyListId id>
inline void Scheduler::Visit(RoutineState& s, int64_t frame, int64_t nextFrame,
                             RoutineState**& out) {
  if (s.list != id) return;  // stopped since it queued
  const bool due = s.wait == WaitKind::NextFrame ? frame >= s.frame : Due(s);
  if (!due) {
    if (s.list == id) *out++ = &s;  // a predicate may have ended it
    return;
  }
  Routine::promise_type& p = s.handle.promise();
  s.list = ReadyListId::Running;
  p.wait = WaitKind::None;
  s.handle.resume();
  if (s.halt) [[unlikely]] {
    Ended(s);
  } else if (id == ReadyListId::Due && p.wait == WaitKind::NextFrame) [[likely]] {
    s.wait = WaitKind::NextFrame;
    s.list = id;
    s.frame = nextFrame;
    *out++ = &s;
  } else if (Queue(s, id)) {
    s.list = id;
    *out++ = &s;
  }
}

// One walk of a ready list in start order. Routines that are not due go back
// in order; those resumed queue again wherever their next wait says, and
// routines queued during the walk wait for the next one.
template <ReadyListId id>
void Scheduler::Pass() {
  ReadyList& list = lists_[size_t(id)];
  if (list.passing) return;  // a routine stepping the engine itself
  list.passing = true;
  // Nothing a routine does escapes it, but the list must never stay in a pass.
  struct Done {
    ReadyList& list;
    bool walked = false;
    ~Done() {
      if (!walked) std::erase(list.main, nullptr);
      list.passMain.clear();
      list.passLate.clear();
      list.passing = false;
    }
  } done{list};
  list.passMain.swap(list.main);
  list.passLate.swap(list.late);
  ++list.epoch;
  list.stale = 0;
  auto& late = list.passLate;
  const auto stale = [](const RoutineState* s) { return s->list != id; };
  if (!late.empty()) {
    std::erase_if(late, stale);
    const auto bySeq = [](const RoutineState* a, const RoutineState* b) { return a->seq < b->seq; };
    if (!std::is_sorted(late.begin(), late.end(), bySeq))
      std::sort(late.begin(), late.end(), bySeq);
  }

  // Neither moves while the pass runs, and nothing adds to what it walks.
  const int64_t frame = time_.frameCount;
  const int64_t nextFrame = NextFrameNumber();
  RoutineState* const* i = list.passMain.data();
  RoutineState* const* const n = i + list.passMain.size();
  // During the pass only the pass files into `main` (others go to `late`), at
  // most once for each entry it walks.
  list.main.resize(list.passMain.size() + late.size());
  RoutineState** out = list.main.data();
  if (late.empty()) {
    for (; i != n; ++i) Visit<id>(**i, frame, nextFrame, out);
  } else {
    RoutineState* const* j = late.data();
    RoutineState* const* const m = j + late.size();
    for (;;) {
      // Stale entries sort anywhere; they are skipped.
      while (i != n && stale(*i)) ++i;
      while (j != m && stale(*j)) ++j;
      if (i == n && j == m) break;
      Visit<id>(*(j == m || (i != n && (*i)->seq < (*j)->seq) ? *i++ : *j++), frame, nextFrame,
                out);
    }
  }
  list.main.resize(size_t(out - list.main.data()));
  done.walked = true;
  list.passMain.clear();
  late.clear();
  // Slots held before this pass began had their entries in it.
  const uint32_t began = list.epoch;
  auto kept = std::partition(list.held.begin(), list.held.end(),
                             [began](const auto& h) { return h.second >= began; });
  for (auto h = kept; h != list.held.end(); ++h) free_.push_back(h->first);
  list.held.erase(kept, list.held.end());
}

void Scheduler::ResumeDue() {
  Pass<ReadyListId::Due>();
}

void Scheduler::ResumeEndOfFrame() {
  Pass<ReadyListId::EndOfFrame>();
}

bool Scheduler::WaitUntil(RoutineState& s, bool (*until)(void*), void* arg) {
  // The first check runs inside the routine: what it throws, the routine sees.
  if (!s.Stopped() && until(arg) && !s.Stopped()) return false;
  s.handle.promise().wait = WaitKind::Until;
  Info(s).until = until;
  Info(s).untilArg = arg;
  return true;
}

bool Scheduler::WaitFor(RoutineState& s, RoutineHandle other) {
  RoutineState* o = Lookup(other);
  if (!s.Stopped() && !o) return false;
  s.handle.promise().wait = s.wait = WaitKind::Other;
  if (!o) return true;  // stopped: ends when it suspends
  Info(s).awaited = o;
  RoutineState* after = Info(*o).lastWaiter;
  while (after && after->seq > s.seq) after = Info(*after).prevWaiter;
  Info(s).prevWaiter = after;
  Info(s).nextWaiter = after ? Info(*after).nextWaiter : Info(*o).firstWaiter;
  (Info(s).nextWaiter ? Info(*Info(s).nextWaiter).prevWaiter : Info(*o).lastWaiter) = &s;
  (after ? Info(*after).nextWaiter : Info(*o).firstWaiter) = &s;
  return true;
}

}  // namespace detail

void Routine::promise_type::return_void() noexcept {
  state->halt |= detail::RoutineState::kEnded;
}

void Routine::promise_type::unhandled_exception() noexcept {
  state->error = std::current_exception();
  state->halt |= detail::RoutineState::kEnded;
}

bool RoutineHandle::await_suspend(std::coroutine_handle<> waiter) const {
  detail::RoutineState& s = detail::StateOf(detail::RoutineFrame::from_address(waiter.address()));
  return s.scheduler->WaitFor(s, *this);
}

}  // namespace engine
