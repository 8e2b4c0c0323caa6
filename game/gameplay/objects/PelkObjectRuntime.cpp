#include "game/gameplay/objects/PelkObjectRuntime.h"

#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/DebugDraw.h"
#include "game/gameplay/map/MapPiece.h"
#include "game/gameplay/objects/PelkObjectPool.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
constexpr float kSpriteScale = 1.6f;
}  // namespace

void PelkObjectRuntime::Init(PelkObjectDef& pelkObjectDef, PelkObjectPool& ownerPool) {
  p_PelkObjectDef = &pelkObjectDef;
  p_OwnerPool = &ownerPool;
  m_SideValue = Side::middle;
  engine::SceneObject& obj = Owner();
  obj.SetActive(false);
  obj.SetName(pelkObjectDef.Name());
  m_Obj = obj;
  m_TransformCache = &obj.GetTransform();
  p_IsPooled = true;

  engine::Transform& self = obj.GetTransform();
  if (pelkObjectDef.m_Model)
    if (engine::SceneObject* model = engine::Instantiate(*pelkObjectDef.m_Model, &self))
      model->SetName("model");
  for (const BillboardSprite& sprite : pelkObjectDef.m_BillboardSprites) {
    if (!sprite.m_AnimTemplate) continue;
    engine::SceneObject* made = engine::Instantiate(*sprite.m_AnimTemplate, &self);
    if (!made) continue;
    made->SetName(sprite.m_name);
    engine::Transform& t = made->GetTransform();
    t.SetLocalScale(Vector3::One() * (kSpriteScale * sprite.m_Scale));
    if (sprite.m_RandomRotation > 0)
      t.SetLocalRotation(
          Quaternion::AngleAxis(engine::Random::Range(0.0f, 360.0f), Vector3::Forward()));
    t.SetLocalPosition(sprite.m_Offset);
  }
  _moveTowards = false;
}

void PelkObjectRuntime::Pool() {
  if (m_IsCroco) SetChildrenVisible(false);
  m_SideValue = Side::middle;
  if (PelkObjectPool* pool = ownerPool())
    pool->Push(*this);
  else
    engine::Log::Warning("Track object \"" + Name() + "\" has no pool to return to");
  _moveTowards = false;
  _hadBeenHit = false;
  m_PlayedIncoming = false;
}

void PelkObjectRuntime::SetChildrenVisible(bool lVisible) {
  engine::Transform& self = GetTransform();
  for (int i = 0; i < self.ChildCount(); ++i) self.Child(i).Owner().SetActive(lVisible);
}

void PelkObjectRuntime::SetMovingTowardsPelk(const SceneTraveler& lMeetingPoint) {
  if (auto& hook = MapPiece::Hooks().SetMovingTowardsPelk) hook(*this, lMeetingPoint);
}

void PelkObjectRuntime::OnDisable() {
  StopAllRoutines();
}

void PelkObjectRuntime::DrawGizmos() const {
  using engine::Color;
  using engine::DebugDraw;
  if (m_MeetingPointTraveller.IsValid()) {
    const Vector3 meeting = m_MeetingPointTraveller.position();
    const Vector3 projected = m_ProjectedMeeting.position();
    DebugDraw::Line(meeting, projected, Color::White());
    DebugDraw::WireBox(projected, Vector3::One() * 0.5f, Color::White());
    DebugDraw::WireSphere(meeting, 1.5f, Color::Magenta());
  }
  if (m_IsCroco) {
    const Vector3 at = GetTransform().Position();
    DebugDraw::WireSphere(at, 0.5f, Color::White());
    DebugDraw::WireSphere(at, 0.4f, Color{1, 0.922f, 0.016f, 1});
    DebugDraw::WireSphere(at, 0.3f, Color::Blue());
  }
}
