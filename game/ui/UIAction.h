#pragma once
// A callback that the interface keeps across frames (a fade's, a popup's).
// One given an owner is skipped once that owner is destroyed, so a menu that
// is gone by the time its fade completes is never called back.
//
//   UIAction done([this] { _TransitionIn(); }, this);
//   done();  // false: empty, or its owner is gone

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

template <class... Args>
class UICallback {
 public:
  UICallback() = default;
  UICallback(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  template <class F>
  requires std::is_invocable_v<F&, Args...> &&(!std::is_same_v<std::decay_t<F>, UICallback>)
      UICallback(F fn)  // NOLINT(google-explicit-constructor)
      : fn_(std::move(fn)) {}
  template <class F>
  requires std::is_invocable_v<F&, Args...> UICallback(F fn, engine::Ref<engine::Object> owner)
      : fn_(std::move(fn)), owner_(owner), owned_(true) {}

  // Set, and its owner (if it has one) still lives.
  explicit operator bool() const { return fn_ && (!owned_ || owner_); }

  // Calls a copy, so the callback may replace the one it was called from.
  bool operator()(Args... args) const {
    if (!*this) return false;
    std::function<void(Args...)> call = fn_;
    call(args...);
    return true;
  }

 private:
  std::function<void(Args...)> fn_;
  engine::Ref<engine::Object> owner_;
  bool owned_ = false;
};

using UIAction = UICallback<>;
