/*
 * Keeps the menu's trolley preview turning: a tween swings it until RotateFromDrag switches the
 * tween off and sets the yaw itself, and OnEnable hands the turn back to the tween.
 */
#include "game/profile/trolley/OverlayTrolley.h"

#include <cmath>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "game/profile/trolley/ModelProxy.h"
#include "game/profile/trolley/TrolleyModel.h"

ENGINE_REGISTER(OverlayTrolley);

namespace {
// The same angle in (-180, 180], the range the turn's angles are given in.
float SignedDegrees(float degrees) {
  // fmod keeps the sign, leaving a value within (-360, 360), so one correction is enough: 350
  // becomes -10, -190 becomes 170 and -180 becomes 180.
  float a = std::fmod(degrees, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}
}  // namespace

void OverlayTrolley::Fields(engine::FieldVisitor& v) {
  v.Field("m_Tween", m_Tween);
  v.Field("m_TrolleyModel", m_TrolleyModel);
  v.Field("m_ModelProxy", m_ModelProxy);
}

void OverlayTrolley::Awake() {
  SingletonBehaviour<OverlayTrolley>::Awake();
  if (!m_TrolleyModel && m_ModelProxy) m_TrolleyModel = m_ModelProxy->ReplaceProxy();
}

void OverlayTrolley::OnEnable() {
  if (m_Tween) m_Tween->SetEnabled(true);
}

void OverlayTrolley::RotateFromDrag(engine::Vector2 lDragVector) {
  if (m_Tween) m_Tween->SetEnabled(false);
  engine::Transform& preview = GetTransform();
  const engine::Vector3 euler = preview.LocalEulerAngles();
  float yaw = SignedDegrees(euler.y) - lDragVector.x * DRAG_DEGREES_PER_UNIT;
  if (m_Tween) {
    // The clamp needs From's yaw to be the lower one.
    if (yaw < m_Tween->From().y)
      yaw = m_Tween->From().y;
    else if (yaw > m_Tween->To().y)
      yaw = m_Tween->To().y;
  }
  preview.SetLocalEulerAngles(engine::Vector3(euler.x, yaw, euler.z));
}
