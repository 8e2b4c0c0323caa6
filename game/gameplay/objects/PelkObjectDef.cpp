/*
 * Describes the track object definitions to the content system and gives each definition its pool
 * of runtime objects. The Fields methods name every stored member to a visitor, and the
 * registrations at the end make the classes known to the engine. Once a group is loaded its
 * definitions are validated; its pools are made separately by InitPools, which has to run before
 * anything can be popped from them.
 */
#include "game/gameplay/objects/PelkObjectDef.h"

#include "engine/content/ClassRegistry.h"
#include "engine/core/Log.h"
#include "game/gameplay/level/LevelValidator.h"
#include "game/gameplay/objects/PelkObjectPool.h"

// The strings are the names the visitor knows the members by, so renaming one means changing the
// content that uses it as well.
void TrackObject::Fields(engine::FieldVisitor& v) {
  v.Field("m_name", m_name);
  v.Field("m_Gold", m_Gold);
  v.Field("m_IncreasePitch", m_IncreasePitch);
  v.Field("m_IsPowerUp", m_IsPowerUp);
  v.Field("m_CollectEvent", m_CollectEvent);
  v.Field("m_EnemyEvent", m_EnemyEvent);
  v.Field("m_HurtsOnPickup", m_HurtsOnPickup);
  v.Field("m_RandomRotation", m_RandomRotation);
  v.Field("m_RequiredUpgrade", m_RequiredUpgrade);
  v.Field("m_PowerupType", m_PowerupType);
}

void BillboardSprite::Fields(engine::FieldVisitor& v) {
  v.Field("m_name", m_name);
  v.Field("m_AnimTemplate", m_AnimTemplate);
  v.Field("m_Offset", m_Offset);
  v.Field("m_Scale", m_Scale);
  v.Field("m_RandomStart", m_RandomStart);
  v.Field("m_RandomRotation", m_RandomRotation);
  v.Field("m_Static", m_Static);
  v.Field("m_BillboardFlat", m_BillboardFlat);
}

void PelkObjectDef::Fields(engine::FieldVisitor& v) {
  v.Field("m_name", m_name);
  v.Field("m_Model", m_Model);
  v.Field("m_BillboardSprites", m_BillboardSprites);
  v.Field("m_CollisionRadius", m_CollisionRadius);
  v.Field("m_HeightMask", m_HeightMask);
  v.Field("m_EndSound", m_EndSound);
  v.Field("m_EndEffect", m_EndEffect);
  v.Field("m_EndEffectScale", m_EndEffectScale);
  v.Field("m_EndEffectPlacement", m_EndEffectPlacement);
  v.Field("m_FlipOnEdges", m_FlipOnEdges);
  v.Field("m_CanAvoidByTilt", m_CanAvoidByTilt);
  v.Field("m_RandomFlip", m_RandomFlip);
  v.Field("m_DeathScene", m_DeathScene);
  v.Field("m_deathType", m_deathType);
  v.Field("m_ObjectRules", m_ObjectRules);
  v.Field("m_Animation", m_Animation);
  v.Field("m_Text", m_Text);
  v.Field("m_replaceIcicle", m_replaceIcicle);
  v.Field("p_PoolSize", p_PoolSize);
}

// Defined here, where PelkObjectPool is a complete type, because the unique_ptr to the pool needs
// that to destroy it.
PelkObjectDef::PelkObjectDef() = default;
PelkObjectDef::~PelkObjectDef() = default;

// A second call keeps the existing pool; a new one would destroy it while its objects may still be
// in use.
void PelkObjectDef::InitPool() {
  if (p_Pool) return;
  p_Pool = std::make_unique<PelkObjectPool>(p_PoolSize, *this);
}

// Faults are only logged, one line each, and the group stays loaded.
void ObjectDefGroup::OnLoaded() {
  for (const std::string& fault : LevelValidator::ValidateObjectDefs(*this))
    engine::Log::Error(fault);
}

// Empty entries are skipped, and repeated calls do no harm because InitPool keeps a pool that
// exists.
void ObjectDefGroup::InitPools() {
  for (engine::Ref<PelkObjectDef>& def : p_PelkObjectDefs)
    if (def) def->InitPool();
}

void ObjectDefGroup::Fields(engine::FieldVisitor& v) {
  v.Field("p_PelkObjectDefs", p_PelkObjectDefs);
}

void PowerUpGroup::Fields(engine::FieldVisitor& v) {
  v.Field("m_Powerups", m_Powerups);
}

ENGINE_REGISTER(TrackObject);
ENGINE_REGISTER(PelkObjectDef);
ENGINE_REGISTER(ObjectDefGroup);
ENGINE_REGISTER(PowerUpGroup);
