#pragma once
// A non-owning reference to an engine object. It tests false once the object is
// destroyed (one load and one compare), and never dangles.

#include <cassert>
#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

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
    assert(*this && "dereferencing a destroyed or empty Ref");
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
