// The frame loop: the clocks, the frame hooks, starts, the per-frame steps and
// the end-of-frame reclaim.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

// Runs one frame in a fixed order. phase_ is Outside only between frames, which is what lets
// DestroyNow reclaim at once.
void Engine::Step(double dt) {
  phase_ = detail::FramePhase::Running;

  // With dt 0.02 and timeScale 0.5, deltaTime is 0.01 and time grows by 0.01, while the unscaled
  // and real clocks grow by 0.02.
  const double scaled = dt * double(time_.timeScale);
  time_.deltaTime = float(scaled);
  time_.unscaledDeltaTime = float(dt);
  time_.time += scaled;
  time_.unscaledTime += dt;
  time_.realtime += dt;
  // A frozen wall clock follows real time, rounded to whole ticks without drift.
  const int64_t realTicks = std::llround(time_.realtime * 1e7);
  if (clock_.IsFrozen()) clock_.AdvanceTicks(realTicks - clockTicksSynced_);
  // Updated even when the clock isn't frozen, so a later freeze doesn't add the time that passed
  // before it.
  clockTicksSynced_ = realTicks;

  for (auto& [hook, fn] : pendingHooks_) hooks_[size_t(hook)].push_back(std::move(fn));
  pendingHooks_.clear();
  RunHooks(FrameHook::FrameStart);
  // Starts come before Update, so a behaviour enabled before this point gets Start and its first
  // Update in the same frame.
  RunStarts();
  RunPhase<Behaviour::kUpdate>([](Behaviour& b) { b.Update(); }, "Update");
  routines_.ResumeDue();
  RunInvokes();
  RunHooks(FrameHook::Animation);
  RunPhase<Behaviour::kLateUpdate>([](Behaviour& b) { b.LateUpdate(); }, "LateUpdate");
  RunHooks(FrameHook::PreRender);
  RunHooks(FrameHook::GuiBegin);
  RunPhase<Behaviour::kGui>([](Behaviour& b) { b.OnGUI(); }, "OnGUI");
  RunHooks(FrameHook::Draw);

  phase_ = detail::FramePhase::EndOfFrame;
  routines_.ResumeEndOfFrame();
  RunHooks(FrameHook::EndOfFrame);
  Reclaim();
  ++time_.frameCount;
  phase_ = detail::FramePhase::Outside;
}

void Engine::AddFrameHook(FrameHook hook, std::function<void()> fn) {
  // Adding to a list while RunHooks walks it could move the functions being run. Such hooks wait
  // for the start of the next Step.
  if (runningHooks_)
    pendingHooks_.emplace_back(hook, std::move(fn));
  else
    hooks_[size_t(hook)].push_back(std::move(fn));
}

void Engine::RunHooks(FrameHook hook) {
  ++runningHooks_;
  for (auto& fn : hooks_[size_t(hook)]) Guarded(nullptr, "frame hook", fn);
  --runningHooks_;
}

void Engine::MergeFrameLists() {
  if (!frameListDirty_ && incoming_.empty() && !frameListUnsorted_) return;
  constexpr uint8_t kPhaseBits[3] = {Behaviour::kUpdate, Behaviour::kLateUpdate, Behaviour::kGui};
  // A behaviour disabled and enabled again before the merge keeps its place. One that is still
  // disabled loses listed_, so Sync can queue it again later.
  if (frameListDirty_)
    for (auto& list : frameLists_)
      std::erase_if(list, [](Behaviour* b) {
        if (b->onEnableRan_) return false;
        b->listed_ = false;
        return true;
      });
  for (Behaviour* b : incoming_) {
    if (!b->onEnableRan_) {
      b->listed_ = false;
      continue;
    }
    for (int i = 0; i < 3; ++i)
      if (b->phases_ & kPhaseBits[i]) frameLists_[i].push_back(b);
  }
  // Erasing keeps the order, so a sort is needed only after additions or new sequence numbers.
  if (!incoming_.empty() || frameListUnsorted_)
    for (auto& list : frameLists_) std::sort(list.begin(), list.end(), RunsBefore);
  incoming_.clear();
  frameListDirty_ = false;
  frameListUnsorted_ = false;
}

void Engine::RunStarts() {
  if (startQueue_.empty()) return;
  // A behaviour enabled by a Start goes into the other list, so its own Start runs in the next
  // frame.
  std::swap(startQueue_, starting_);
  std::sort(starting_.begin(), starting_.end(), RunsBefore);
  for (Behaviour* b : starting_) {
    b->startQueued_ = false;
    // One that was disabled while waiting leaves the queue without a Start; Sync queues it again
    // when it is next enabled.
    if (b->onEnableRan_ && !b->started_) {
      b->started_ = true;
      Guarded(*b, "Start", [b] { b->Start(); });
    }
  }
  starting_.clear();
}

template <uint8_t Phase, class Call>
void Engine::RunPhase(Call call, const char* step) {
  MergeFrameLists();
  // Behaviours enabled during the pass join at the next merge.
  constexpr int kList = Phase == Behaviour::kUpdate ? 0 : Phase == Behaviour::kLateUpdate ? 1 : 2;
  auto& list = frameLists_[kList];
  for (size_t i = 0, n = list.size(); i < n; ++i) {
    Behaviour* b = list[i];
    // Checked at each turn, since an earlier call in the pass may have disabled this behaviour.
    // One enabled after RunStarts waits here until it has started.
    if (!b->onEnableRan_ || !b->started_) continue;
    Guarded(*b, step, [&] { call(*b); });
  }
}

// The lists must let go of dead behaviours before the graveyard frees them, because the merge
// reads each behaviour's flags.
void Engine::Reclaim() {
  MergeFrameLists();
  std::erase_if(startQueue_, [](Behaviour* b) { return !b->Alive(); });
  // RunInvokes walks the list by index, so nothing may be erased from it during a pass.
  if (!invokePass_)
    std::erase_if(invokes_, [](const Invocation& i) { return i.cancelled || !i.target; });
  graveyard_.clear();
}

// Execution order, then creation order.
bool Engine::RunsBefore(const Behaviour* a, const Behaviour* b) {
  if (a->order_ != b->order_) return a->order_ < b->order_;
  return a->sequence_ < b->sequence_;
}

}  // namespace engine
