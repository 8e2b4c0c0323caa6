/*
 * Adds the light to the current engine's render service when it wakes, and shows its four settings
 * to a field visitor after the base class's fields.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderService.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"

namespace engine {

ENGINE_REGISTER(Light);

void Light::Awake() {
  Engine::Current().Service<RenderService>().AddDrawable(*this);
}

void Light::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_Type", type_);
  v.Field("m_Color", color_);
  v.Field("m_Intensity", intensity_);
  v.Field("m_Range", range_);
}

}  // namespace engine
