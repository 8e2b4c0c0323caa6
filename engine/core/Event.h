#pragma once
// A multicast event: handlers run in subscription order. A handler subscribed
// with an owner is dropped once the owner is destroyed. A handler that throws
// is logged (Guard.h) and the next one runs.

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/Guard.h"
#include "engine/core/Ref.h"

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns the id that unsubscribes.
  int Subscribe(Handler handler, Ref<Object> owner = {}) {
    entries_.push_back({nextId_, std::move(handler), owner, bool(owner)});
    return nextId_++;
  }
  void Unsubscribe(int id) {
    for (auto& e : entries_)
      if (e.id == id) e.id = 0;
    Compact();
  }
  void Clear() {
    for (auto& e : entries_) e.id = 0;
    Compact();
  }

  bool HasSubscribers() const {
    return std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return Live(e); });
  }

  void Invoke(Args... args) { InvokeFrom(nullptr, args...); }
  void operator()(Args... args) { Invoke(args...); }
  // The same, naming the object that raises the event in the log line of a
  // handler that throws (a handler's owner, when it has one, is named instead).
  void InvokeFrom(const Object* source, Args... args) {
    ++invoking_;
    // Handlers subscribed during the call run from the next call on.
    for (size_t i = 0, n = entries_.size(); i < n; ++i) {
      if (!Live(entries_[i])) continue;
      Handler fn = entries_[i].fn;
      const Object* owner = entries_[i].owner.Get();
      Guarded(owner ? owner : source, "event handler", [&] { fn(args...); });
    }
    --invoking_;
    Compact();
  }

 private:
  struct Entry {
    int id;
    Handler fn;
    Ref<Object> owner;
    bool owned;
  };
  static bool Live(const Entry& e) { return e.id != 0 && (!e.owned || e.owner); }
  void Compact() {
    if (!invoking_) std::erase_if(entries_, [](const Entry& e) { return !Live(e); });
  }

  std::vector<Entry> entries_;
  int nextId_ = 1;
  int invoking_ = 0;
};

}  // namespace engine
