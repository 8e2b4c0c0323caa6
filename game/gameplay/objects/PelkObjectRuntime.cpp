/*
 * Builds an instance's visible content once, tests it against collision spheres, and applies its
 * effects to the player. A contact passes from the cheap mask and sphere test through the common
 * rules to the player's own rules; HitByPlayer then acts on it once, guarded by _hadBeenHit. Pool
 * clears that flag and the rest of the per-use state so that the same instance can be used again.
 * HitByPlayer can start a new run partway through, so its later steps compare the generator's run
 * count with the one it took at the start.
 */
#include "game/gameplay/objects/PelkObjectRuntime.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/DebugDraw.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/base/TimedDestroy.h"
#include "game/gameplay/Constants.h"
#include "game/gameplay/environment/Billboard.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/map/MapPiece.h"
#include "game/gameplay/objects/PelkObjectPool.h"
#include "game/gameplay/player/CatalogueValue.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/gameplay/traveller/Sphere.h"
#include "game/profile/User.h"
#include "game/ui/hud/InGameSplashEffect.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
using DuskNetClient::PelkCartRally::StoreItems::GoldSacksUpgrade;
constexpr float kSpriteScale = 1.6f;
// A train is met within this far of its axis, in its own frame.
constexpr float kTrainHalfWidth = 2;
// The magnet's pull takes 1 / this many seconds.
constexpr float kMagnetPullRate = 5;
constexpr float kEndEffectScale = 1.5f;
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
    // The angle is drawn at build time only, so an instance keeps it through all its uses.
    if (sprite.m_RandomRotation > 0)
      t.SetLocalRotation(
          Quaternion::AngleAxis(engine::Random::Range(0.0f, 360.0f), Vector3::Forward()));
    t.SetLocalPosition(sprite.m_Offset);
  }
  // Counted after the last sprite: skipped sprites are left out, and children parented later are
  // beyond this number.
  p_BuiltChildren = self.ChildCount();
  _moveTowards = false;
}

void PelkObjectRuntime::Pool() {
  // Pop activates the object but not its children, so without this a reused enemy would show at
  // once.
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

// ---- Contacts ----

float PelkObjectRuntime::collisionRadius() const {
  const float r = radius();
  return r == 0 ? Constants::DefaultCollisionRadius : r;
}

bool PelkObjectRuntime::_DoesCollideCommon(const Sphere& lCollider, int lHeightMask,
                                           bool lNonDamageOnly) const {
  // Every test must pass. The masks and the spheres come first: they turn away
  // nearly every object of a piece, and need only the definition and the place.
  if (!TestCollide(lCollider, lHeightMask)) return false;
  // An instance can be out of its pool and still inactive through a parent, so the whole chain is
  // asked.
  const engine::SceneObject* obj = m_Obj.Get();
  if (!obj || !obj->ActiveInHierarchy()) return false;
  if (lNonDamageOnly) {
    // A definition without rules counts as harmless here.
    const TrackObject* rules = p_PelkObjectDef->m_ObjectRules.Get();
    if (rules && rules->m_HurtsOnPickup) return false;
  }
  if (m_MeetingPointTraveller.IsValid()) {
    // The sphere reaches sideways as far as it does along the train. In the train's own frame x is
    // the distance from its axis, so a collider centre at x 2.5 is missed however close it is in
    // z.
    const Vector3 local = m_TransformCache->InverseTransformPoint(lCollider.m_Position);
    if (std::fabs(local.x) > kTrainHalfWidth) return false;
  }
  return true;
}

bool PelkObjectRuntime::DoesCollideWithPlayer(const Sphere& lCollider, int lHeightMask,
                                              bool lNonDamageOnly) const {
  if (!_DoesCollideCommon(lCollider, lHeightMask, lNonDamageOnly)) return false;
  // Walls are damage: the side sphere neither passes nor marks them.
  if (lNonDamageOnly && p_PelkObjectDef->m_deathType == DeathType::wall) return false;
  const PlayerController* player = PlayerController::Instance().Get();
  // Positive tilt is a lean to the right. An object on the left is cleared by leaning right and
  // one on the right by leaning left; a middle one is met at any tilt. Without a player the
  // trolley counts as upright.
  const float tilt = player ? player->_cartTilt : 0;
  if (m_SideValue == Side::left && tilt > Constants::TiltSparksMin) return false;
  if (m_SideValue == Side::right && tilt < -Constants::TiltSparksMin) return false;
  return true;
}

void PelkObjectRuntime::PullToPlayer(const Vector3& playerPoint) {
  if (!m_TransformCache) return;
  // The first call fixes the starting place; later calls only move the fraction on, until Pool
  // clears the flag.
  if (!_moveTowards) {
    _magnetTime = 1;
    _moveTowards = true;
    _startPos = m_TransformCache->Position();
  }
  _magnetTime = std::clamp(_magnetTime - kMagnetPullRate * engine::Time::DeltaTime(), 0.0f,
                           std::numeric_limits<float>::max());
  // The fraction grows from 0 to 1. With frames of 0.05 s, _magnetTime runs 0.75, 0.5, 0.25, 0 and
  // the object covers a quarter more each time. The end point is passed in anew on each call, so
  // the object still arrives when the player moves.
  const float f = std::clamp(1 - _magnetTime, 0.0f, 1.0f);
  m_TransformCache->SetPosition(_startPos + (playerPoint - _startPos) * f);
}

void PelkObjectRuntime::HitByPlayer() {
  if (_hadBeenHit) return;
  // Set before the checks below, so a contact without a player or a definition also uses the
  // object up.
  _hadBeenHit = true;
  engine::Ref<PlayerController> player = PlayerController::Instance();
  const PelkObjectDef* def = p_PelkObjectDef.Get();
  if (!player || !def) return;

  // The tutorial's hooks first, so that a retry starts from the position they set.
  if (!m_animation.empty()) player->TutorialCollide(m_animation);
  if (!m_text.empty()) player->TutorialMessage(m_text);

  engine::Ref<Generator> generator = Generator::Instance();
  // Remembered so that the wall step at the end can tell whether the hurt has started another run.
  const int runs = generator ? generator->RunCount() : 0;
  bool pitch = false;
  if (const TrackObject* rules = def->m_ObjectRules.Get()) {
    int gold = rules->m_Gold;
    if (gold >= 1) {
      // One or two gold are paid as authored. From 3 up the upgrade multiplies the amount, and a
      // missing user or upgrade leaves it alone.
      if (gold >= kSackGold)
        if (engine::Ref<User> user = User::Instance())
          if (auto upgrade = user->GetCurrentUpgrade<GoldSacksUpgrade>())
            gold = SackGold(upgrade->Value, gold);
      player->AddGold(gold);
      player->PlayGoldEffect();
    }
    if (rules->m_CollectEvent == CollectEvent::remove_sprite) {
      engine::Transform& self = GetTransform();
      // Starts at 1 to keep child 0, the model Init builds first, on display.
      for (int i = 1; i < self.ChildCount(); ++i) self.Child(i).Owner().SetActive(false);
    }
    if (rules->m_HurtsOnPickup) {
      if (m_MeetingPointTraveller.IsValid())
        player->TakeHitTrain(def->m_deathType);
      else
        player->TakeHit(def->m_deathType);
    }
    pitch = rules->m_IncreasePitch;
  }

  // The hurt may have ended or restarted the run; what is shown still comes.
  if (def->m_EndSound && !IsMoving())
    if (engine::Ref<AudioManager> audio = AudioManager::Instance())
      audio->PlayCue(def->m_EndSound, pitch);
  if (def->m_EndEffect) {
    const float scale = kEndEffectScale * def->m_EndEffectScale;
    // A self effect gets this object's place and no transform to follow; the normal one gets the
    // player's effect point together with its transform.
    if (def->m_EndEffectPlacement == EndEffectPlacement::self)
      TimedDestroy::Spawn(def->m_EndEffect, GetTransform().Position(), Billboard::s_Direction,
                          nullptr, scale);
    else
      TimedDestroy::Spawn(def->m_EndEffect, player->getEffectPosition(), Billboard::s_Direction,
                          player->getEffectTransform().Get(), scale);
  }
  if (m_IsPuddle) InGameSplashEffect::Trigger();

  // Without a generator the run cannot be seen to change, so it counts as the same. The wall must
  // not strike a run that has just restarted, nor a player the hurt has switched off.
  const bool sameRun = !generator || generator->RunCount() == runs;
  if (def->m_deathType == DeathType::wall && sameRun && player->Enabled()) player->TakeHitWall();
}

int PelkObjectRuntime::SackGold(double upgradeValue, int gold) {
  // A value that is not a number, or below 0, counts as no upgrade: a sack
  // never takes gold away.
  if (!std::isfinite(upgradeValue) || upgradeValue < 0) return gold;
  // Starts as the plain gold because the call below leaves it untouched when the product overflows
  // to infinity. With 5 gold and a value of 1.5 the product 7.5 is floored to 7; a huge finite
  // product is held at the largest int.
  int result = gold;
  WholeCatalogueValue(std::floor(upgradeValue * double(gold)), result);
  return result;
}
