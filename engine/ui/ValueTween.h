#pragma once
// A tween of one value type between `from` and `to`; the concrete tweens say
// what the value is shown on.

#include "engine/content/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Tween.h"

namespace engine {

template <class T>
class ValueTween : public Tween {
 public:
  const T& From() const { return from_; }
  void SetFrom(const T& from) { from_ = from; }
  const T& To() const { return to_; }
  void SetTo(const T& to) { to_ = to; }
  // What the tween's target shows now.
  virtual T CurrentValue() const = 0;

  void Fields(FieldVisitor& v) override {
    Tween::Fields(v);
    v.Field("m_From", from_);
    v.Field("m_To", to_);
  }

 protected:
  ValueTween(T from, T to) : from_(from), to_(to) {}

  // Gets or adds the tween on the object and plays it from what the object
  // shows now to `to`.
  template <class Self>
  static Self& Begin(SceneObject& object, float duration, const T& to) {
    Self* t = object.GetComponent<Self>();
    if (!t) t = &object.AddComponent<Self>();
    t->SetFrom(t->CurrentValue());
    t->SetTo(to);
    t->SetDuration(duration);
    t->Play(true);
    t->ResetToBeginning();
    return *t;
  }

 private:
  T from_;
  T to_;
};

}  // namespace engine
