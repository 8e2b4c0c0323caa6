/*
 * Turns a camera's transform and lens values into the matrices that views are built with, and
 * hands the camera to the render service on Awake. Both matrices are worked out anew on each call,
 * so a changed field shows in the next one.
 */
#include "engine/render/Camera.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <cmath>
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
  v.Field("m_Orthographic", orthographic_);
  v.Field("m_OrthographicSize", orthographicSize_);
  v.Field("m_ViewportRect", viewport_);
}

Matrix4x4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // The object's scale is replaced by one, so a scaled camera neither stretches nor shrinks what
  // it sees.
  return Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const {
  Matrix4x4 p;
  // The floor keeps the divisions below finite when far is not beyond near.
  const float depth = Mathf::Max(far_ - near_, 1e-6f);
  const float aspect = aspect_ > 0 ? aspect_ : 1.0f;
  if (orthographic_) {
    const float size = Mathf::Max(orthographicSize_, 1e-6f);
    p(0, 0) = 1 / (size * aspect);
    p(1, 1) = 1 / size;
    p(2, 2) = 2 / depth;
    p(2, 3) = -(far_ + near_) / depth;
    p(3, 3) = 1;
  } else {
    const float f = 1 / std::tan(Mathf::Clamp(fieldOfView_, 1e-3f, 179.0f) * Mathf::Deg2Rad / 2);
    p(0, 0) = f / aspect;
    p(1, 1) = f;
    // With near 1 and far 3, z = 1 gives 2 - 3 = -1 over w = 1, so -1, and z = 3 gives 6 - 3 = 3
    // over w = 3, so 1.
    p(2, 2) = (far_ + near_) / depth;
    p(2, 3) = -2 * far_ * near_ / depth;
    p(3, 2) = 1;
  }
  return p;
}

void Camera::Awake() {
  Engine::Current().Service<RenderService>().AddCamera(*this);
}

}  // namespace engine
