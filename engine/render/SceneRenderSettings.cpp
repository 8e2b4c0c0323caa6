/*
 * Copies the settings stored with a scene over the render service's as a whole, so the last such
 * component to wake decides them all.
 */
#include "engine/render/SceneRenderSettings.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"

namespace engine {

ENGINE_REGISTER(SceneRenderSettings);

void SceneRenderSettings::Awake() {
  GetEngine().Service<RenderService>().Settings() = settings;
}

void SceneRenderSettings::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_Settings", settings);
}

}  // namespace engine
