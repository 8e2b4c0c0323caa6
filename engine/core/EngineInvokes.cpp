// Timed calls: Invoke, InvokeRepeating and their cancelling.
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Handlers.h"

namespace engine {
namespace {

constexpr double kTimeSlack = 1e-6;
// Room the list first gets: a scene's worth of timed calls (effects' timers among them).
constexpr size_t kFirstInvokeRoom = 64;

}  // namespace

void Engine::AddInvoke(Behaviour& target, std::string_view handler, double delay, double period) {
  if (invokes_.size() == invokes_.capacity())
    invokes_.reserve(std::max(kFirstInvokeRoom, 2 * invokes_.size()));
  invokes_.push_back(
      {Ref<Behaviour>(target), &target, std::string(handler), time_.time + delay, period});
}

void Engine::CancelInvokes(const Behaviour& target, std::string_view handler, bool all) {
  for (auto& i : invokes_)
    if (i.key == &target && (all || i.handler == handler)) i.cancelled = true;
}

bool Engine::IsInvoking(const Behaviour& target, std::string_view handler) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invocation& i) {
    return !i.cancelled && i.target && i.key == &target &&
           (handler.empty() || i.handler == handler);
  });
}

void Engine::RunInvokes() {
  ++invokePass_;
  for (size_t i = 0, n = invokes_.size(); i < n; ++i) {
    Invocation& inv = invokes_[i];
    if (inv.cancelled) continue;
    Behaviour* target = inv.target.Get();
    if (!target) {
      inv.cancelled = true;
      continue;
    }
    if (time_.time + kTimeSlack < inv.due) continue;
    if (inv.period > 0)
      inv.due += inv.period;
    else
      inv.cancelled = true;
    bool found = true;
    // The handler is looked up before it runs, so the name may move when it adds invocations.
    Guarded(*target, "Invoke", [&] { found = CallHandler(*target, inv.handler); });
    if (!found) {
      Invocation& missing = invokes_[i];
      Log::Error("Invoke: " + std::string(target->ClassName()) + " has no handler '" +
                     missing.handler + "'",
                 Ref<Object>(target));
      missing.cancelled = true;
    }
  }
  --invokePass_;
}

}  // namespace engine
