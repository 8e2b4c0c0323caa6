#pragma once
// Track object definitions: what an object on the track looks like, how large
// it is, at which heights it can be hit and which contact rules apply. Each
// definition owns the pool of its instances, made once and kept for the
// process.

#include <memory>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Enum.h"
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/math/Vector.h"
#include "game/GameEnums.h"
#include "game/foundation/audio/AudioCue.h"

class PelkObjectPool;

// Height bits of an object's mask; contact needs a bit in common with the collider's.
enum class HeightFlags : int32_t { low = 1, mid = 2, high = 4, above = 8, magnet = 16 };
enum class CollectEvent : int32_t { none = 0, remove_sprite = 1 };
enum class EnemyEvent : int32_t { none = 0, destroy = 1, destroy_enemy = 2, pickup = 3 };
enum class EndEffectPlacement : int32_t { normal = 0, self = 1 };
enum class Side : int32_t { left = 0, middle = 1, right = 2 };

enum class PickupsEnum : int32_t {
  Null = 0,
  MiniRocket = 1,
  Helmet = 2,
  Magnet = 3,
  TrollJuice = 4,
  JumpWheels = 5,
  MysteryBox = 6,
  DailyToken1 = 7,
  DailyToken2 = 8,
  DailyToken3 = 9,
  WheelToken = 10,
  WitchToken = 11,
  TutorialHelmet = 12,
};

ENGINE_ENUM_NAMES(HeightFlags, {HeightFlags::low, "low"}, {HeightFlags::mid, "mid"},
                  {HeightFlags::high, "high"}, {HeightFlags::above, "above"},
                  {HeightFlags::magnet, "magnet"});
ENGINE_ENUM_NAMES(CollectEvent, {CollectEvent::none, "none"},
                  {CollectEvent::remove_sprite, "remove_sprite"});
ENGINE_ENUM_NAMES(EnemyEvent, {EnemyEvent::none, "none"}, {EnemyEvent::destroy, "destroy"},
                  {EnemyEvent::destroy_enemy, "destroy_enemy"}, {EnemyEvent::pickup, "pickup"});
ENGINE_ENUM_NAMES(EndEffectPlacement, {EndEffectPlacement::normal, "normal"},
                  {EndEffectPlacement::self, "self"});
ENGINE_ENUM_NAMES(Side, {Side::left, "left"}, {Side::middle, "middle"}, {Side::right, "right"});
ENGINE_ENUM_NAMES(PickupsEnum, {PickupsEnum::Null, "Null"}, {PickupsEnum::MiniRocket, "MiniRocket"},
                  {PickupsEnum::Helmet, "Helmet"}, {PickupsEnum::Magnet, "Magnet"},
                  {PickupsEnum::TrollJuice, "TrollJuice"}, {PickupsEnum::JumpWheels, "JumpWheels"},
                  {PickupsEnum::MysteryBox, "MysteryBox"},
                  {PickupsEnum::DailyToken1, "DailyToken1"},
                  {PickupsEnum::DailyToken2, "DailyToken2"},
                  {PickupsEnum::DailyToken3, "DailyToken3"},
                  {PickupsEnum::WheelToken, "WheelToken"}, {PickupsEnum::WitchToken, "WitchToken"},
                  {PickupsEnum::TutorialHelmet, "TutorialHelmet"});

// The contact rules of a definition.
class TrackObject : public engine::Asset {
 public:
  void Fields(engine::FieldVisitor& v) override;

  std::string m_name;
  int32_t m_Gold = 0;
  bool m_IncreasePitch = false;
  bool m_IsPowerUp = false;
  CollectEvent m_CollectEvent = CollectEvent::none;
  EnemyEvent m_EnemyEvent = EnemyEvent::none;
  bool m_HurtsOnPickup = false;
  int32_t m_RandomRotation = 0;
  std::string m_RequiredUpgrade;
  PickupsEnum m_PowerupType = PickupsEnum::Null;
};

// One camera-facing sprite of a definition.
struct BillboardSprite {
  void Fields(engine::FieldVisitor& v);

  std::string m_name;
  engine::Ref<engine::Template> m_AnimTemplate;
  engine::Vector3 m_Offset;
  float m_Scale = 0;
  int32_t m_RandomStart = 0;
  int32_t m_RandomRotation = 0;
  int32_t m_Static = 0;
  int32_t m_BillboardFlat = 0;
};

// One kind of track object.
class PelkObjectDef : public engine::Asset {
 public:
  PelkObjectDef();
  ~PelkObjectDef() override;
  void Fields(engine::FieldVisitor& v) override;

  // Builds the pool with p_PoolSize instances (none below 0), once.
  void InitPool();
  PelkObjectPool* pool() const { return p_Pool.get(); }

  std::string m_name;
  engine::Ref<engine::Template> m_Model;
  std::vector<BillboardSprite> m_BillboardSprites;
  float m_CollisionRadius = 0;  // 0: the default radius
  int32_t m_HeightMask = 0;     // HeightFlags bits
  engine::Ref<AudioCue> m_EndSound;
  engine::Ref<engine::Template> m_EndEffect;
  float m_EndEffectScale = 0;
  EndEffectPlacement m_EndEffectPlacement = EndEffectPlacement::normal;
  bool m_FlipOnEdges = false;
  bool m_CanAvoidByTilt = false;
  bool m_RandomFlip = false;
  engine::Ref<engine::Template> m_DeathScene;
  DeathType m_deathType = DeathType::obstacle;
  engine::Ref<TrackObject> m_ObjectRules;
  std::string m_Animation;
  std::string m_Text;
  bool m_replaceIcicle = false;
  int32_t p_PoolSize = 0;
  // The missing "EffectAnchor" of an enemy is reported once per definition.
  bool p_WarnedNoEffectAnchor = false;
  // Set at run time by InitPool.
  std::unique_ptr<PelkObjectPool> p_Pool;
};

// Every track object definition of the game.
class ObjectDefGroup : public engine::Asset {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void OnLoaded() override;
  // The pool of every definition, in order; a definition listed twice gets one.
  void InitPools();

  std::vector<engine::Ref<PelkObjectDef>> p_PelkObjectDefs;
};

// A list of pickup definitions, kept as authored; the run does not read it.
class PowerUpGroup : public engine::Asset {
 public:
  void Fields(engine::FieldVisitor& v) override;

  std::vector<engine::Ref<PelkObjectDef>> m_Powerups;
};
