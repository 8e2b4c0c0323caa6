/*
 * Reads and writes the local position, so endpoints are relative to the parent and unclamped
 * values can overshoot them.
 */
#include "engine/ui/TweenPosition.h"

#include "engine/content/ClassRegistry.h"

namespace engine {

ENGINE_REGISTER(TweenPosition);

Vector3 TweenPosition::CurrentValue() const {
  return GetTransform().LocalPosition();
}

void TweenPosition::Apply(float value) {
  GetTransform().SetLocalPosition(Vector3::LerpUnclamped(From(), To(), value));
}

}  // namespace engine
