/*
 * Binds the shared value tween to a Vector3 position: the base supplies the endpoints, this class
 * the reading and the applying of a value.
 */
#pragma once
// Moves its object's local position.

#include "engine/ui/ValueTween.h"

namespace engine {

class TweenPosition : public ValueTween<Vector3> {
 public:
  TweenPosition() : ValueTween(Vector3::Zero(), Vector3::Zero()) {}
  static TweenPosition& Begin(SceneObject& object, float duration, const Vector3& to) {
    return ValueTween::Begin<TweenPosition>(object, duration, to);
  }
  Vector3 CurrentValue() const override;

 protected:
  void Apply(float value) override;
};

}  // namespace engine
