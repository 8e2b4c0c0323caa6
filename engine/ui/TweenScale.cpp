/*
 * Reads and writes the local scale; from 1 to 2, a value of 1.5 gives 2.5.
 */
#include "engine/ui/TweenScale.h"

#include "engine/content/ClassRegistry.h"

namespace engine {

ENGINE_REGISTER(TweenScale);

Vector3 TweenScale::CurrentValue() const {
  return GetTransform().LocalScale();
}

void TweenScale::Apply(float value) {
  GetTransform().SetLocalScale(Vector3::LerpUnclamped(From(), To(), value));
}

}  // namespace engine
