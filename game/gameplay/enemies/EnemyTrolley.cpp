// The enemy trolleys' own work on PelkObjectRuntime: waking beside the
// player, the chase along their rail, rams, contacts and their end.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/base/TimedDestroy.h"
#include "game/gameplay/Constants.h"
#include "game/gameplay/coins/FlyingCoinManager.h"
#include "game/gameplay/enemies/EnemyTrolleyHelper.h"
#include "game/gameplay/environment/Billboard.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/map/MapPiece.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/gameplay/player/TrolleyState.h"
#include "game/gameplay/traveller/Sphere.h"
#include "game/profile/User.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
constexpr float kDropBack = 15;       // units behind the neighbour point on waking
constexpr float kChaseBase = 1.1f;    // of the player's speed, when level
constexpr float kChaseExtra = 0.65f;  // more, from kChaseRamp units away on
constexpr float kChaseRamp = 5;
constexpr float kEndDelay = 0.5f;     // game seconds from the end's start to the pool
constexpr float kCoinHeight = 2;      // coins start this far above the enemy
constexpr int kEnemyContactMask = 7;  // low, mid and high
// Multiplies the definition's own scale in HitByEnemy: 2 becomes 3.
constexpr float kObjectEffectScale = 1.5f;

using JumpState = PlayerController::JumpState;

void PlayPlayerCue(const engine::Ref<AudioCue>& cue) {
  if (!cue) return;
  if (engine::Ref<AudioManager> audio = AudioManager::Instance()) audio->PlayCue(cue, false);
}

void Place(engine::Transform& t, const SceneTraveler& at) {
  t.SetPosition(at.position());
  // The object looks back against the tangent, so its Forward points opposite to increasing
  // travel. RammedByPlayer relies on this for the coins' direction.
  t.SetRotation(Quaternion::LookRotation(-at.tangent()));
}

}  // namespace

// Prepares a pooled enemy for its next use. With a valid traveller it waits with its children
// hidden until ActivateEnemy; with an invalid one the whole object is switched off. Clearing
// _ending matters, because p_StartEnd would otherwise ignore the next end.
void PelkObjectRuntime::SetMovingWithPelk(const SceneTraveler& lTraveller, int32_t lHealth,
                                          int32_t lGold) {
  m_ChangingTraveller = lTraveller;
  m_MeetingPointTraveller = SceneTraveler();
  m_Health = lHealth;
  m_Gold = lGold;
  _ending = false;
  if (lTraveller.IsValid())
    SetChildrenVisible(false);
  else
    Owner().SetActive(false);
  m_IsCroco = true;
}

void PelkObjectRuntime::ActivateEnemy() {
  // If the traveller is no longer valid after dropping back, the enemy is not placed and its first
  // chase step retires it.
  m_ChangingTraveller.Advance(-kDropBack);
  if (m_ChangingTraveller.IsValid()) Place(GetTransform(), m_ChangingTraveller);
  SetChildrenVisible(true);
  if (!Owner().ActiveInHierarchy()) return;
  StartRoutine("_TrolleyUpdate", _TrolleyUpdate());
  // The first chase step may have retired it already.
  if (Owner().ActiveInHierarchy()) UpdateOrientation();
}

// Mirrors one part of the model to suit the player's side: a local x of 3 gives an x scale of -1,
// while -3 or 0 gives 1.
void PelkObjectRuntime::UpdateOrientation() {
  const PlayerController* player = PlayerController::Instance().Get();
  engine::Transform& self = GetTransform();
  // Effects attached during play come after the built children, so only the built ones are
  // candidates for mirroring.
  const int built = std::min(p_BuiltChildren, self.ChildCount());
  if (!player || !player->m_playerTraveler.IsValid() || built == 0) return;
  const Vector3 local = self.InverseTransformPoint(player->m_playerTraveler.position());
  engine::Transform& part = self.Child(built > 1 ? 1 : 0);
  part.SetLocalScale(local.x > 0 ? Vector3(-1, 1, 1) : Vector3::One());
}

void PelkObjectRuntime::KillTrolley() {
  p_StartEnd();
}

// Goes straight to the pool, without the effect, sound and delay that KillTrolley brings.
void PelkObjectRuntime::DestroyEnemy() {
  EnemyTrolleyHelper::RetireActive(*this);
}

bool PelkObjectRuntime::IsEnemyOnMapPiece(const MapPiece& lMap) const {
  return m_ChangingTraveller.current() == &lMap;
}

bool PelkObjectRuntime::IsObstructingSpawn(const SceneTraveler& lTarget) const {
  if (!m_ChangingTraveller.IsValid()) return false;
  // NaN means that no distance was found within the limit. Any number, negative ones included,
  // counts as obstructing.
  return !std::isnan(
      m_ChangingTraveller.DistanceBetween(lTarget, Constants::EnemySpawnObstructionDistance));
}

void PelkObjectRuntime::RammedByPlayer() {
  // A target retired (or spawned again, hidden) during the ram is not struck.
  if (!EnemyTrolleyHelper::IsActive(*this) || !m_Obj || !m_Obj->ActiveInHierarchy()) return;
  engine::Ref<PlayerController> player = PlayerController::Instance();
  --m_Health;
  // Tested for exactly zero so the reward is paid once. With 2 health the first ram leaves 1 and
  // only shows the effect; the second pays the coins and starts the end. Another ram during the
  // end delay gives -1 and pays nothing.
  if (m_Health == 0) {
    if (m_Gold > 0) {
      if (engine::Ref<FlyingCoinManager> coins = FlyingCoinManager::Instance()) {
        const engine::Transform& self = GetTransform();
        const Vector3 from =
            (m_ChangingTraveller.IsValid() ? m_ChangingTraveller.position() : self.Position()) +
            self.Up() * kCoinHeight;
        // Forward points backwards along the rail, so the minus sign sends the coins the way the
        // tangent runs.
        const Vector3 direction = self.Forward() * -TrolleyState::Speed();
        for (int32_t i = 0; i < m_Gold; ++i) coins->Spawn(from, direction);
      } else {
        engine::Log::Warning("No FlyingCoinManager in the scene: the enemy's " +
                             std::to_string(m_Gold) + " coins are lost");
      }
    }
    if (engine::Ref<User> user = User::Instance()) user->IncrementSetting("enemies_rammed", 1);
    // The end plays its own effect and sound, so this branch starts neither.
    p_StartEnd();
  } else {
    p_AnchorEffect();
    if (player) PlayPlayerCue(player->_audioRam);
  }
  engine::Ref<Generator> generator = Generator::Instance();
  if (player && generator && generator->onTutorial()) player->TutorialRamResponse();
}

// Here this object is the track object and the collider belongs to the enemy. Objects without a
// definition, rules or an enemy event never collide.
bool PelkObjectRuntime::DoesCollideWithEnemy(const Sphere& lCollider) const {
  const PelkObjectDef* def = p_PelkObjectDef.Get();
  const TrackObject* rules = def ? def->m_ObjectRules.Get() : nullptr;
  if (!rules || rules->m_EnemyEvent == EnemyEvent::none) return false;
  return _DoesCollideCommon(lCollider, kEnemyContactMask, false);
}

// This object is the one struck and lEnemy is the trolley. Both accepted events play the object's
// end sound and effect, but only destroy_enemy also kills the trolley.
void PelkObjectRuntime::HitByEnemy(PelkObjectRuntime& lEnemy, MapPiece&, int) {
  const PelkObjectDef* def = p_PelkObjectDef.Get();
  const TrackObject* rules = def ? def->m_ObjectRules.Get() : nullptr;
  // Null rules also cover a null definition, so def can be used freely below.
  if (!rules || (rules->m_EnemyEvent != EnemyEvent::destroy &&
                 rules->m_EnemyEvent != EnemyEvent::destroy_enemy))
    return;
  if (def->m_EndSound && !IsMoving())
    if (engine::Ref<AudioManager> audio = AudioManager::Instance())
      audio->PlayCue(def->m_EndSound, false);
  if (def->m_EndEffect) {
    engine::Transform& enemy = lEnemy.GetTransform();
    const Vector3 at = enemy.ChildCount() > 0 ? enemy.Child(0).Position() : enemy.Position();
    // With normal placement the effect becomes a child of the enemy and travels with it;
    // p_DropExtraChildren takes it off again before pooling.
    const bool parented = def->m_EndEffectPlacement == EndEffectPlacement::normal;
    TimedDestroy::Spawn(def->m_EndEffect, at, Billboard::s_Direction, parented ? &enemy : nullptr,
                        def->m_EndEffectScale * kObjectEffectScale);
  }
  if (rules->m_EnemyEvent == EnemyEvent::destroy_enemy) {
    engine::Log::Join(engine::LogType::Warning, {"Croco Death by Object: ", Name()});
    lEnemy.KillTrolley();
  }
}

engine::Routine PelkObjectRuntime::_TrolleyUpdate() {
  for (;;) {
    // _DelayedRetire sets the health to zero, which stops the chase here while the object waits
    // for the pool.
    if (m_Health <= 0) co_return;
    // After a step that pooled this enemy nothing of it is touched again.
    if (p_ChaseStep()) co_return;
    co_await engine::NextFrame();
  }
}

// Moves the enemy one frame along the rail, then tests objects, other enemies and the player in
// that order. True means that it has been pooled or is ending, and the calling routine must stop.
bool PelkObjectRuntime::p_ChaseStep() {
  const PlayerController* player = PlayerController::Instance().Get();
  const TrolleyState* state = player ? player->currentState().get() : nullptr;
  if (!m_ChangingTraveller.IsValid() || (state && state->speedMod > 1)) {
    EnemyTrolleyHelper::RetireActive(*this);
    return true;
  }

  // The nearest of the player's scan points; none when no distance is a number.
  bool found = false;
  float d = 0;
  if (player)
    for (const SceneTraveler& point : player->m_planeScanPoints) {
      const float to =
          m_ChangingTraveller.DistanceBetween(point, Constants::EnemySpawnObstructionDistance);
      // NaN has to be ruled out first: its comparison with d is false, so it would be stored as
      // the distance and spoil the step.
      if (std::isnan(to) || (found && to >= d)) continue;
      d = to;
      found = true;
    }
  if (found) {
    // The chase is faster when further away: at a distance of 2.5 far is 0.5 and the factor 1.1 +
    // 0.325 = 1.425, while from 5 units on it stays at 1.75.
    const float far = std::min(std::fabs(d) / kChaseRamp, 1.0f);
    float step =
        TrolleyState::Speed() * engine::Time::DeltaTime() * (kChaseBase + kChaseExtra * far);
    // The cap keeps a long frame from carrying the enemy past its target; at distance zero it
    // stands still.
    step = std::min(step, std::fabs(d));
    // The sign of d gives the direction, so an enemy ahead of the point moves back towards it.
    m_ChangingTraveller.Advance(d > 0 ? step : -step);
    if (m_ChangingTraveller.IsValid()) {
      Place(GetTransform(), m_ChangingTraveller);
      UpdateOrientation();
    }
  }

  if (MapPiece* piece = m_ChangingTraveller.current()) piece->CollideObjectsAgainstEnemy(*this);
  // HitByEnemy can set _ending through KillTrolley during the collision pass. Going on would test
  // an enemy that is already finished.
  if (_ending) return true;  // an object ended it

  // The other enemy is left alone; it makes the same test in its own chase step.
  if (EnemyTrolleyHelper::CollidingWithOtherEnemy(*this)) {
    engine::Log::Warning("Croco Death by Croco");
    p_StartEnd();
    return true;
  }

  if (player && m_ChangingTraveller.IsValid() && player->m_playerTraveler.IsValid()) {
    const JumpState jump = player->CurrentJumpState();
    // In these three states the touch test is skipped, so RammedByPlayer can count the hit against
    // the health and pay the coins.
    const bool ramming = jump == JumpState::Return || jump == JumpState::RammingLeft ||
                         jump == JumpState::RammingRight;
    const Sphere self(m_ChangingTraveller.position(), Constants::CrocoCollisionRadius);
    const Sphere body(player->m_playerTraveler.position(), Constants::PlayerCollisionRadius);
    if (!ramming && self.Contains(body)) {
      // A touch outside a ram ends the enemy; it costs and pays the player nothing.
      PlayPlayerCue(player->_audioRam);
      p_AnchorEffect();
      p_StartEnd();
      return true;
    }
  }
  return false;
}

// A repeated call does nothing while the end is under way, so effect, sound and retirement are
// started once. SetMovingWithPelk lifts the block on reuse.
void PelkObjectRuntime::p_StartEnd() {
  if (_ending || !m_Obj || !m_Obj->ActiveInHierarchy()) return;
  _ending = true;
  StartRoutine("_DelayedRetire", _DelayedRetire());
}

engine::Routine PelkObjectRuntime::_DelayedRetire() {
  p_AnchorEffect();
  if (engine::Ref<PlayerController> player = PlayerController::Instance())
    PlayPlayerCue(player->_audioRamDestroy);
  m_Health = 0;  // the chase ends at its next resume
  // The object stays for half a second so the effect parented to it can be seen. Until it is
  // retired it also stays in the helper's lists and still counts in their tests.
  co_await engine::Seconds(kEndDelay);
  EnemyTrolleyHelper::RetireActive(*this);
}

// Looks for the named child first, then uses the traveller's position, and last the object's own.
Vector3 PelkObjectRuntime::p_EffectAnchorPosition() const {
  const engine::Transform& self = GetTransform();
  if (const engine::Transform* anchor = self.FindDescendant("EffectAnchor"))
    return anchor->Position();
  if (PelkObjectDef* def = p_PelkObjectDef.Get(); def && !def->p_WarnedNoEffectAnchor) {
    // The flag sits on the definition, so enemies that share it log the warning once between them.
    def->p_WarnedNoEffectAnchor = true;
    engine::Log::Warning("Enemy \"" + def->Name() +
                         "\" has no EffectAnchor; its effects appear at its position");
  }
  return m_ChangingTraveller.IsValid() ? m_ChangingTraveller.position() : self.Position();
}

void PelkObjectRuntime::p_AnchorEffect() {
  const PelkObjectDef* def = p_PelkObjectDef.Get();
  if (!def || !def->m_EndEffect) return;
  TimedDestroy::Spawn(def->m_EndEffect, p_EffectAnchorPosition(), Billboard::s_Direction,
                      &GetTransform(), def->m_EndEffectScale);
}

void PelkObjectRuntime::p_DropExtraChildren() {
  engine::Transform& self = GetTransform();
  // Runs backwards so that removing a child does not shift those still to visit. With 3 built
  // children out of 5, indices 4 and 3 go. The test against zero also stops the loop if
  // p_BuiltChildren is negative.
  for (int i = self.ChildCount() - 1; i >= p_BuiltChildren && i >= 0; --i) {
    engine::SceneObject& child = self.Child(i).Owner();
    // An effect still playing on it goes back to its pool rather than being lost with it.
    if (!TimedDestroy::EndNow(child)) GetEngine().Destroy(child);
  }
}
