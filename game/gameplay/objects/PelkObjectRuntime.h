#pragma once
// The component every track object instance carries: its definition and the
// pool it returns to, and the per-use state (its side on the track, tutorial
// texts, the travellers of a moving object, an enemy's health and gold). The
// spawning code sets that state before each use; Pool() clears the rest.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "game/gameplay/Constants.h"
#include "game/gameplay/objects/PelkObjectDef.h"
#include "game/gameplay/traveller/SceneTraveler.h"
#include "game/gameplay/traveller/Sphere.h"

class MapPiece;
class PelkObjectPool;

class PelkObjectRuntime : public engine::Behaviour {
 public:
  // Builds the instance's content: the model as child 0 ("model"), then the
  // sprites. Leaves the object inactive.
  void Init(PelkObjectDef& pelkObjectDef, PelkObjectPool& ownerPool);
  // Back to the owner pool: an enemy's children hidden first, side middle,
  // and the contact and horn flags cleared.
  void Pool();

  float radius() const { return p_PelkObjectDef ? p_PelkObjectDef->m_CollisionRadius : 0; }
  bool IsPuddle() const { return m_IsPuddle; }
  void IsPuddle(bool value) { m_IsPuddle = value; }
  void SetTiltValue(Side lSide) { m_SideValue = lSide; }
  void SetChildrenVisible(bool lVisible);
  // A train has a valid meeting point, an enemy a valid changing traveller.
  bool IsMoving() const {
    return m_MeetingPointTraveller.IsValid() || m_ChangingTraveller.IsValid();
  }
  PelkObjectDef* pelkObjectDef() const { return p_PelkObjectDef.Get(); }
  PelkObjectPool* ownerPool() const { return p_PelkObjectDef ? p_OwnerPool : nullptr; }

  // ---- Oncoming trains (OncomingTrain.cpp) ----
  // Makes the instance an oncoming train meeting the player at the point. Call
  // it once the instance stands under its piece's model: the routine needs an
  // active object, and its first step runs at once.
  void SetMovingTowardsPelk(const SceneTraveler& lMeetingPoint);
  // Every frame: the train stands as far beyond the meeting point as the
  // player is before it, hidden while that cannot be told, and hoots once.
  engine::Routine _TrainUpdate();

  // ---- Enemy trolleys (EnemyTrolley.cpp) ----
  // A hidden enemy at the traveller; an invalid traveller deactivates it.
  void SetMovingWithPelk(const SceneTraveler& lTraveller, int32_t lHealth, int32_t lGold);
  void ActivateEnemy();
  // Mirrors the enemy's model part towards the player.
  void UpdateOrientation();
  // Starts the enemy's end, once.
  void KillTrolley();
  void DestroyEnemy();
  bool IsEnemyOnMapPiece(const MapPiece& lMap) const;
  // True when the target lies at most 100 ahead of the enemy, or anywhere
  // behind it on connected track.
  bool IsObstructingSpawn(const SceneTraveler& lTarget) const;
  // One ram by the player; nothing unless the enemy is active and still out.
  virtual void RammedByPlayer();
  bool DoesCollideWithEnemy(const Sphere& lCollider) const;
  // An enemy's contact with this object.
  void HitByEnemy(PelkObjectRuntime& lEnemy, MapPiece& lMapPiece, int trackObjIndex);
  engine::Routine _TrolleyUpdate();
  engine::Routine _DelayedRetire();
  bool IsEnding() const { return _ending; }
  // The children beyond the ones Init built (effects parented to the enemy) go: effects end
  // through their timer, anything else is destroyed.
  void p_DropExtraChildren();

 private:
  void p_TrainStep();
  void p_HideTrain();
  // One frame of the chase; true once the chase is over (ended or retired).
  bool p_ChaseStep();
  void p_StartEnd();
  // The definition's end effect at "EffectAnchor", parented to the enemy.
  void p_AnchorEffect();
  engine::Vector3 p_EffectAnchorPosition() const;

 public:
  // Contacts. The player's test adds the lean and the walls to the common one,
  // which the enemy trolleys share: the object is live, the spheres touch, a
  // non-damage collider leaves hurting objects alone, the masks share a bit and
  // a train is met only within 2 units of its axis.
  bool DoesCollideWithPlayer(const Sphere& lCollider, int lHeightMask, bool lNonDamageOnly) const;
  bool _DoesCollideCommon(const Sphere& lCollider, int lHeightMask, bool lNonDamageOnly) const;
  // The magnet's test: the spheres and the masks only, live or not. Every
  // contact test starts with it; it is inline, and tests each reference once,
  // so a pass over a piece's objects turns the distant ones away cheaply.
  bool TestCollide(const Sphere& collider, int heightMask) const {
    const PelkObjectDef* def = p_PelkObjectDef.Get();
    if (!def || (heightMask & def->m_HeightMask) == 0) return false;
    const engine::Transform* self = m_TransformCache.Get();
    if (!self) return false;
    const float r = def->m_CollisionRadius;
    // Sphere::Contains, with the object's sphere centred on its place.
    const float reach = (r == 0 ? Constants::DefaultCollisionRadius : r) + collider.m_Radius;
    return (collider.m_Position - self->Position()).SqrMagnitude() <= reach * reach;
  }
  // One frame of the magnet's pull: from where it was caught to the point in 0.2 s.
  void PullToPlayer(const engine::Vector3& playerPoint);
  // The object's effects on the player, once: tutorial hooks, gold, the hurt,
  // the end sound and effect, the splash and the wall.
  void HitByPlayer();
  // The object's own sphere.
  float collisionRadius() const;
  // A sack's gold under the gold-sack upgrade's value.
  static int SackGold(double upgradeValue, int gold);
  // The gold-sack upgrade applies from this much gold up.
  static constexpr int kSackGold = 3;

  // Ends the waiting routines of a train or an enemy when it is pooled.
  void OnDisable() override;
  // Authoring aid: a train's meeting points, an enemy's position.
  void DrawGizmos() const;

  bool m_IsPuddle = false;
  engine::Ref<PelkObjectDef> p_PelkObjectDef;
  PelkObjectPool* p_OwnerPool = nullptr;  // lives as long as the definition
  engine::Ref<engine::SceneObject> m_Obj;
  engine::Ref<engine::Transform> m_TransformCache;
  bool _moveTowards = false;
  engine::Vector3 _startPos = engine::Vector3::Zero();
  float _magnetTime = 0;
  Side m_SideValue = Side::middle;
  std::string m_animation;
  std::string m_text;
  SceneTraveler m_MeetingPointTraveller;
  SceneTraveler m_ProjectedMeeting;
  SceneTraveler m_ChangingTraveller;
  int32_t m_Health = 0;
  int32_t m_Gold = 0;
  bool _hadBeenHit = false;
  bool m_PlayedIncoming = false;
  bool m_Hidden = false;
  bool m_IsCroco = false;
  // An enemy's end has started; cleared when it is spawned again.
  bool _ending = false;
  // How many children Init built: the model and the sprites.
  int p_BuiltChildren = 0;
  // In its pool's ready entries: set at creation and by Push, cleared by Pop.
  bool p_IsPooled = false;
};
