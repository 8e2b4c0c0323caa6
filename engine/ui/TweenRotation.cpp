/*
 * Blends the Euler angles before building the quaternion, so 0 to 360 makes a full turn instead of
 * standing still.
 */
#include "engine/ui/TweenRotation.h"

#include "engine/content/ClassRegistry.h"

namespace engine {

ENGINE_REGISTER(TweenRotation);

Vector3 TweenRotation::CurrentValue() const {
  return GetTransform().LocalEulerAngles();
}

void TweenRotation::Apply(float value) {
  GetTransform().SetLocalRotation(Quaternion::Euler(Vector3::LerpUnclamped(From(), To(), value)));
}

}  // namespace engine
