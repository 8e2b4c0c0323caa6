#pragma once
// The authored description the track generator builds a run from: one scene
// group of scenes; a scene draws sections by challenge level; a section lays
// piece groups; a group places pieces in order, shuffled or by weight; a piece
// is a track piece with the decks of objects spawned on it.
//
// Records are held by address while a run uses them (map pieces point at their
// piece, travellers at rails and curves), so no array of the group is resized
// after load, and the in-place shuffles of groups and decks reorder the
// pointer lists Shuffled(), never the records themselves.

#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Enum.h"
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/render/Material.h"
#include "game/gameplay/level/Worlds.h"
#include "game/gameplay/objects/PelkObjectDef.h"
#include "game/gameplay/track/Track.h"

enum class SceneType : int32_t { sky = 0, surf = 1, jungle = 2, cave = 3, ice = 4 };
enum class Order : int32_t { ordered = 0, shuffle = 1, random = 2 };
enum class DeckObjectType : int32_t {
  GoldMedium = 0,
  GoldLong = 1,
  GoldSack = 2,
  PowerUp = 3,
  Train = 4,
  Barrier = 5,
  BarrierLow = 6,
  BarrierHigh = 7,
  Puddle = 8,
  BlockadeMedium = 9,
  Trolley = 10,
  Wall = 11,
  Tutorial = 12,
  TutorialHelmet = 13,
};

ENGINE_ENUM_NAMES(SceneType, {SceneType::sky, "sky"}, {SceneType::surf, "surf"},
                  {SceneType::jungle, "jungle"}, {SceneType::cave, "cave"},
                  {SceneType::ice, "ice"});
ENGINE_ENUM_NAMES(Order, {Order::ordered, "ordered"}, {Order::shuffle, "shuffle"},
                  {Order::random, "random"});
ENGINE_ENUM_NAMES(DeckObjectType, {DeckObjectType::GoldMedium, "GoldMedium"},
                  {DeckObjectType::GoldLong, "GoldLong"}, {DeckObjectType::GoldSack, "GoldSack"},
                  {DeckObjectType::PowerUp, "PowerUp"}, {DeckObjectType::Train, "Train"},
                  {DeckObjectType::Barrier, "Barrier"}, {DeckObjectType::BarrierLow, "BarrierLow"},
                  {DeckObjectType::BarrierHigh, "BarrierHigh"}, {DeckObjectType::Puddle, "Puddle"},
                  {DeckObjectType::BlockadeMedium, "BlockadeMedium"},
                  {DeckObjectType::Trolley, "Trolley"}, {DeckObjectType::Wall, "Wall"},
                  {DeckObjectType::Tutorial, "Tutorial"},
                  {DeckObjectType::TutorialHelmet, "TutorialHelmet"});

// One candidate object of a deck.
struct DeckObject {
  DeckObject() = default;
  DeckObject(DeckObjectType type, float at, int trackIndex, float chance, Side side,
             std::string animation = {}, std::string text = {});
  DeckObject(DeckObjectType type, float at1, float at2, int trackIndex, float chance, Side side,
             std::string animation = {}, std::string text = {});

  void Spawn() {}
  void Fields(engine::FieldVisitor& v);

  DeckObjectType m_type = DeckObjectType::GoldMedium;
  float m_at1 = 0;       // fraction of the rail's length
  float m_at2 = kUnset;  // content without it takes m_at1
  int m_trackIndex = 0;
  float m_chance = 1;
  Side m_side = Side::middle;
  std::string Animation;
  std::string Text;
  std::string Requirement;
  std::string Action;

  static constexpr float kUnset = -1e30f;
};

struct Deck {
  void Fields(engine::FieldVisitor& v);
  // The objects in their current shuffled order.
  std::vector<DeckObject*>& Shuffled() { return p_shuffled; }
  void ResetOrder();

  int m_pickA = 0;
  int m_pickB = 0;
  std::vector<DeckObject> m_deckObjects;

 private:
  std::vector<DeckObject*> p_shuffled;
};

struct Piece {
  void Fields(engine::FieldVisitor& v);

  engine::Ref<Track> m_name;  // the track piece itself
  float m_weight = 0;
  Deck m_tracks;
  std::vector<Deck> m_decks;
};

// One piece group.
struct Pieces {
  void Fields(engine::FieldVisitor& v);
  // The pieces in their current shuffled order.
  std::vector<Piece*>& Shuffled() { return p_shuffled; }
  void ResetOrder();

  Order m_order = Order::ordered;
  int m_countMin = 0;
  int m_countMax = 0;
  std::vector<Piece> m_pieces;

 private:
  std::vector<Piece*> p_shuffled;
};

// A challenge level on the scale of run distance / 2000.
class Challenge : public engine::Asset {
 public:
  void Fields(engine::FieldVisitor& v) override;

  std::string m_name;
  float m_challenge = 0;
};

struct Section {
  void Fields(engine::FieldVisitor& v);
  // The window's bounds; a missing or negative bound is no bound (-1).
  float ChallengeMin() const { return m_challengeMin ? m_challengeMin->m_challenge : -1; }
  float ChallengeMax() const { return m_challengeMax ? m_challengeMax->m_challenge : -1; }

  std::string m_name;
  engine::Ref<Challenge> m_challengeMin;
  engine::Ref<Challenge> m_challengeMax;
  std::vector<Pieces> m_piecesGroup;
};

// A stretch of one world between two forks.
struct Scene {
  void Fields(engine::FieldVisitor& v);

  std::string m_name;
  std::string m_defaultTag;
  int m_startIndex = 0;
  float m_playerSpeedMultiplier = 1;
  std::string m_musicName;
  std::string m_modelSet;
  int m_num_sections = 0;
  engine::Ref<engine::Template> m_sign;
  bool m_ignoreTagCheck = false;
  std::string m_requiredUpgrade;
  std::string m_requiredUpgradeMessage;
  std::vector<Section> m_sections;
  std::vector<Piece> m_inTransition;
  std::vector<Piece> m_outTransition;
  engine::Ref<engine::Material> m_signpostMaterial;
  SceneType m_sceneType = SceneType::sky;
  WorldsEnum m_WorldType = WorldsEnum::all;
};

// The root of the level data. Checked when it loads: a broken level logs one
// error per fault, naming the asset and the field, and reads not Valid().
class SceneGroup : public engine::Asset {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void OnLoaded() override;

  // Keeps only the scenes of the given worlds, in order.
  void SetEnabledWorlds(const std::vector<WorldsEnum>& worlds);
  bool Valid() const { return p_Valid; }

  std::vector<Scene> m_scenes;
  int m_maxPieces = 0;
  int m_maxSections = 0;

 private:
  bool p_Valid = false;
};
