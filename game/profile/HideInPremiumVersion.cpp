/*
 * Sets its object's active state once at start from a scene field that is false by default.
 */
#include "game/profile/HideInPremiumVersion.h"

#include "engine/content/ClassRegistry.h"
#include "engine/core/SceneObject.h"

ENGINE_REGISTER(HideInPremiumVersion);

void HideInPremiumVersion::Fields(engine::FieldVisitor& v) {
  v.Field("showInstead", showInstead);
}

void HideInPremiumVersion::Start() {
  Owner().SetActive(showInstead);
}
