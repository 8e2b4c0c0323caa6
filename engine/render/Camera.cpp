#include "engine/render/Camera.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderService.h"

namespace engine {

ENGINE_REGISTER(Camera);

void Camera::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_FieldOfView", fieldOfView_);
  v.Field("m_NearClip", near_);
  v.Field("m_FarClip", far_);
  v.Field("m_Aspect", aspect_);
  v.Field("m_ClearMode", clearMode_);
  v.Field("m_BackgroundColor", background_);
  v.Field("m_Depth", depth_);
  v.Field("m_CullingMask", cullingMask_);
  v.Field("m_TransparencySortMode", sortMode_);
}

void Camera::Awake() {
  Engine::Current().Service<RenderService>().AddCamera(*this);
}

}  // namespace engine
