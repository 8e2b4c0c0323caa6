#pragma once
// A non-owning reference to an engine object. It tests false once the object is
// destroyed (one load and one compare), and never dangles.
//
// Following a ref that is empty or whose object is gone (->, *) throws
// DeadRefError in every build instead of reaching freed memory; the engine's
// catch around the running callback (Guard.h) logs it, once per destroyed
// object, and stops that callback only.

#include <cstddef>
#include <exception>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

class DeadRefError : public std::exception {
 public:
  DeadRefError(std::string what, bool firstReport)
      : what_(std::move(what)), firstReport_(firstReport) {}
  const char* what() const noexcept override { return what_.c_str(); }
  // False when a stale ref to the same object was reported before.
  bool FirstReport() const { return firstReport_; }

 private:
  std::string what_;
  bool firstReport_;
};

namespace detail {
[[noreturn]] void FollowedDeadRef(Slot* slot, uint32_t generation);
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {
    if (object) {
      const Object* base = object;
      slot_ = base->slot_;
      generation_ = base->generation_;
      object_ = object;
    }
  }
  Ref(T& object) : Ref(&object) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  // The liveness test.
  explicit operator bool() const { return slot_ && slot_->generation == generation_; }
  T* Get() const { return *this ? object_ : nullptr; }
  T* operator->() const {
    if (!*this) [[unlikely]]
      detail::FollowedDeadRef(slot_, generation_);
    return object_;
  }
  T& operator*() const { return *operator->(); }

  // The same object viewed as U, or an empty ref when it is not a U (or is gone).
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }

  // Identity, independent of liveness: two refs to one destroyed object stay equal.
  friend bool operator==(const Ref& a, const Ref& b) {
    return a.slot_ == b.slot_ && a.generation_ == b.generation_;
  }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }
  bool Is(const T* object) const { return Get() == object && object; }
  void Reset() { *this = Ref(); }

 private:
  template <class U>
  friend class Ref;

  detail::Slot* slot_ = nullptr;
  uint32_t generation_ = 0;
  T* object_ = nullptr;
};

}  // namespace engine
