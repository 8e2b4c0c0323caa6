#include "game/gameplay/environment/Billboard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

// After the run camera (300), which publishes the frame's final camera data.
ENGINE_REGISTER_ORDER(Billboard, 400);
ENGINE_REGISTER(BillboardController);

engine::Quaternion Billboard::s_Direction = engine::Quaternion::Identity();
engine::Vector3 Billboard::s_CameraPosition = engine::Vector3::Zero();
engine::Vector3 Billboard::s_CameraView = engine::Vector3::Zero();

namespace {

// The same bits, so that a turn skipped writes nothing SetRotation would not
// (and a NaN matches itself).
template <class T>
bool Same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// (view, 0) * direction for the camera as published, made once for all the
// billboards that roll: a roll about the unit view by a is
// cos a/2 + sin a/2 (view, 0), so the rolled rotation is
// direction * cos a/2 + this * sin a/2.
struct ViewDirectionProduct {
  bool made = false;
  engine::Quaternion direction;
  engine::Vector3 view;
  engine::Quaternion product;
};
ViewDirectionProduct g_ViewDirection;

const engine::Quaternion& ViewTimesDirection() {
  ViewDirectionProduct& p = g_ViewDirection;
  if (!p.made || !Same(p.direction, Billboard::s_Direction) ||
      !Same(p.view, Billboard::s_CameraView)) {
    const engine::Vector3& v = Billboard::s_CameraView;
    p.direction = Billboard::s_Direction;
    p.view = v;
    p.product = engine::Quaternion{v.x, v.y, v.z, 0} * p.direction;
    p.made = true;
  }
  return p.product;
}

// The camera data is class-wide; each engine starts from a camera at the
// origin with no rotation and no view.
const bool kCameraDataReset = [] {
  engine::Engine::AddResetHook([] {
    Billboard::s_Direction = engine::Quaternion::Identity();
    Billboard::s_CameraPosition = engine::Vector3::Zero();
    Billboard::s_CameraView = engine::Vector3::Zero();
    g_ViewDirection = ViewDirectionProduct{};
  });
  return true;
}();

// Own orders are int32, so a base within this margin of the int32 range
// keeps base + own order inside it.
constexpr int64_t kBaseLimit = int64_t(std::numeric_limits<int32_t>::max()) / 2;

}  // namespace

int32_t DepthSortBase(float depthAlongView) {
  const double hundredths = double(depthAlongView) * 100.0;
  // Beyond this the base is held at a limit; within it the integer cast
  // truncates towards zero, with no rounding call.
  constexpr double kFar = 4.0 * double(kBaseLimit);
  if (!(hundredths > -kFar && hundredths < kFar)) {
    if (std::isnan(hundredths)) return 32767;
    return int32_t(hundredths > 0 ? -kBaseLimit : kBaseLimit);
  }
  return int32_t(std::clamp(32767 - int64_t(hundredths), -kBaseLimit, kBaseLimit));
}

SpriteData::SpriteData(engine::SpriteRenderer* spriteRender)
    : p_LocalDepth(spriteRender ? spriteRender->SortingOrder() : 0), p_SpriteRender(spriteRender) {}

void SpriteData::Sort(int32_t depth) {
  engine::SpriteRenderer* lRenderer = p_SpriteRender.Get();
  if (!lRenderer) return;
  const int64_t lOrder = int64_t(depth) + p_LocalDepth;
  constexpr int64_t lMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t lMax = std::numeric_limits<int32_t>::max();
  lRenderer->SetSortingOrder(int32_t(lOrder < lMin ? lMin : lOrder > lMax ? lMax : lOrder));
}

void GatherSprites(engine::SceneObject& root, std::vector<SpriteData>& out) {
  // Kept between calls: a billboard of a recycled track model gathers again without allocating.
  static std::vector<engine::SpriteRenderer*> lRenderers;
  lRenderers.clear();
  root.GetComponentsInChildren(lRenderers, true);
  out.clear();
  out.reserve(lRenderers.size());
  for (engine::SpriteRenderer* lRenderer : lRenderers) out.emplace_back(lRenderer);
}

engine::Vector3 ViewDirection(const engine::Vector3& forward) {
  const float lLength = forward.Magnitude();
  if (!(lLength > 1e-5f)) return engine::Vector3::Zero();
  return forward / lLength;
}

// ---- Billboard ----

void Billboard::Fields(engine::FieldVisitor& v) {
  v.Field("m_randomRotation", m_randomRotation);
}

void Billboard::Awake() {
  (void)kCameraDataReset;
  m_Transform = &GetTransform();
  GatherSprites(Owner(), p_Sprites);
  // Drawn for every billboard, so the shared generator moves the same way
  // whether or not this one turns.
  m_rotation = engine::Random::Range(0.0f, 360.0f);
}

void Billboard::LateUpdate() {
  engine::Transform& lTransform = GetTransform();
  // The world rotation asked for, made again only when what it is made from
  // changed (on a straight stretch the camera keeps its rotation).
  const bool lNewWorld = !p_WorldMade || !Same(p_WorldDirection, s_Direction) ||
                         !Same(p_WorldView, s_CameraView) || m_randomRotation != p_WorldRandom ||
                         (m_randomRotation && !Same(p_WorldRotation, m_rotation));
  if (lNewWorld) {
    p_World = s_Direction;
    // A zero view is no axis to turn about.
    if (m_randomRotation && s_CameraView.SqrMagnitude() > 0) {
      if (!Same(p_RollAngle, m_rotation)) {
        const float lHalf = m_rotation * engine::Mathf::Deg2Rad * 0.5f;
        p_RollSin = std::sin(lHalf);
        p_RollCos = std::cos(lHalf);
        p_RollAngle = m_rotation;
      }
      // The roll (view sin a/2, cos a/2) times the direction, spelt out
      // with the product every billboard shares.
      const engine::Quaternion& d = s_Direction;
      const engine::Quaternion& w = ViewTimesDirection();
      const float c = p_RollCos;
      const float sn = p_RollSin;
      p_World = {d.x * c + w.x * sn, d.y * c + w.y * sn, d.z * c + w.z * sn, d.w * c + w.w * sn};
    }
    p_WorldDirection = s_Direction;
    p_WorldView = s_CameraView;
    p_WorldRotation = m_rotation;
    p_WorldRandom = m_randomRotation;
    p_WorldMade = true;
  }
  // The local rotation that gives it, made as Transform::SetRotation makes
  // it, and written only when it differs.
  const engine::Transform* lParent = lTransform.Parent();
  const engine::Quaternion lParentRotation =
      lParent ? lParent->Rotation() : engine::Quaternion::Identity();
  const bool lNewParent = !Same(lParentRotation, p_Parent);
  if (lNewWorld || lNewParent || !Same(p_Local, lTransform.LocalRotation())) {
    if (lNewParent) {
      p_Parent = lParentRotation;
      p_ParentInverse = engine::Quaternion::Inverse(lParentRotation);
    }
    p_Local = lParent ? p_ParentInverse * p_World : p_World;
    if (!Same(p_Local, lTransform.LocalRotation())) lTransform.SetLocalRotation(p_Local);
  }
  const float lDepth = engine::Vector3::Dot(lTransform.Position() - s_CameraPosition, s_CameraView);
  const int32_t lBase = DepthSortBase(lDepth);
  for (SpriteData& lSprite : p_Sprites) lSprite.Sort(lBase);
}

// ---- BillboardController ----

void BillboardController::Start() {
  p_TransformCache = &GetTransform();
  if (engine::Camera* lCamera = GetComponent<engine::Camera>())
    lCamera->SetTransparencySortMode(engine::TransparencySortMode::Perspective);
}

void BillboardController::Update() {
  engine::Transform* lTransform = p_TransformCache.Get();
  if (!lTransform) return;
  const engine::Vector3 lForward = lTransform->Forward();
  Billboard::s_Direction = engine::Quaternion::LookRotation(lForward, engine::Vector3::Up());
  Billboard::s_CameraPosition = lTransform->Position();
  Billboard::s_CameraView = ViewDirection(lForward);
}
