/*
 * Loads the authored level records and readies them for a run. The Fields methods bind each member
 * to its name in the content. Once a scene group is loaded, OnLoaded walks from scenes down to
 * decks, fills in missing positions and builds the pointer lists that shuffling reorders, then has
 * the result validated. The lists point into the record arrays, so those must be complete first.
 */
#include "game/gameplay/level/LevelData.h"

#include <algorithm>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Log.h"
#include "game/gameplay/level/LevelValidator.h"

// An object at a single position has both ends there: 0.5 is stored as 0.5 to 0.5.
DeckObject::DeckObject(DeckObjectType type, float at, int trackIndex, float chance, Side side,
                       std::string animation, std::string text)
    : DeckObject(type, at, at, trackIndex, chance, side, std::move(animation), std::move(text)) {}

DeckObject::DeckObject(DeckObjectType type, float at1, float at2, int trackIndex, float chance,
                       Side side, std::string animation, std::string text)
    : m_type(type),
      m_at1(at1),
      m_at2(at2),
      m_trackIndex(trackIndex),
      m_chance(chance),
      m_side(side),
      Animation(std::move(animation)),
      Text(std::move(text)) {}

void DeckObject::Fields(engine::FieldVisitor& v) {
  v.Field("m_type", m_type);
  v.Field("m_at1", m_at1);
  v.Field("m_at2", m_at2);
  v.Field("m_trackIndex", m_trackIndex);
  v.Field("m_chance", m_chance);
  v.Field("m_side", m_side);
  v.Field("Animation", Animation);
  v.Field("Text", Text);
  v.Field("Requirement", Requirement);
  v.Field("Action", Action);
}

void Deck::Fields(engine::FieldVisitor& v) {
  v.Field("m_pickA", m_pickA);
  v.Field("m_pickB", m_pickB);
  v.Field("m_deckObjects", m_deckObjects);
}

// Clearing first makes a repeated call restore the authored order instead of listing objects
// twice. The pointers address the elements of m_deckObjects, so call this again if that array ever
// changes.
void Deck::ResetOrder() {
  p_shuffled.clear();
  for (DeckObject& o : m_deckObjects) p_shuffled.push_back(&o);
}

void Piece::Fields(engine::FieldVisitor& v) {
  v.Field("m_name", m_name);
  v.Field("m_weight", m_weight);
  v.Field("m_tracks", m_tracks);
  v.Field("m_decks", m_decks);
}

void Pieces::Fields(engine::FieldVisitor& v) {
  v.Field("m_order", m_order);
  v.Field("m_countMin", m_countMin);
  v.Field("m_countMax", m_countMax);
  v.Field("m_pieces", m_pieces);
}

void Pieces::ResetOrder() {
  p_shuffled.clear();
  for (Piece& p : m_pieces) p_shuffled.push_back(&p);
}

void Challenge::Fields(engine::FieldVisitor& v) {
  v.Field("m_name", m_name);
  v.Field("m_challenge", m_challenge);
}

void Section::Fields(engine::FieldVisitor& v) {
  v.Field("m_name", m_name);
  v.Field("m_challengeMin", m_challengeMin);
  v.Field("m_challengeMax", m_challengeMax);
  v.Field("m_piecesGroup", m_piecesGroup);
}

void Scene::Fields(engine::FieldVisitor& v) {
  v.Field("m_name", m_name);
  v.Field("m_defaultTag", m_defaultTag);
  v.Field("m_startIndex", m_startIndex);
  v.Field("m_playerSpeedMultiplier", m_playerSpeedMultiplier);
  v.Field("m_musicName", m_musicName);
  v.Field("m_modelSet", m_modelSet);
  v.Field("m_num_sections", m_num_sections);
  v.Field("m_sign", m_sign);
  v.Field("m_ignoreTagCheck", m_ignoreTagCheck);
  v.Field("m_requiredUpgrade", m_requiredUpgrade);
  v.Field("m_requiredUpgradeMessage", m_requiredUpgradeMessage);
  v.Field("m_sections", m_sections);
  v.Field("m_inTransition", m_inTransition);
  v.Field("m_outTransition", m_outTransition);
  v.Field("m_signpostMaterial", m_signpostMaterial);
  v.Field("m_sceneType", m_sceneType);
  v.Field("m_WorldType", m_WorldType);
}

void SceneGroup::Fields(engine::FieldVisitor& v) {
  v.Field("m_scenes", m_scenes);
  v.Field("m_maxPieces", m_maxPieces);
  v.Field("m_maxSections", m_maxSections);
}

namespace {

void PreparePiece(Piece& piece) {
  auto prepareDeck = [](Deck& deck) {
    // A second position missing from the content still holds kUnset here and becomes the first, so
    // 0.3 alone becomes 0.3 to 0.3. An authored 0 is kept.
    for (DeckObject& o : deck.m_deckObjects)
      if (o.m_at2 == DeckObject::kUnset) o.m_at2 = o.m_at1;
    deck.ResetOrder();
  };
  prepareDeck(piece.m_tracks);
  for (Deck& deck : piece.m_decks) prepareDeck(deck);
}

}  // namespace

void SceneGroup::OnLoaded() {
  for (Scene& scene : m_scenes) {
    for (Section& section : scene.m_sections)
      for (Pieces& group : section.m_piecesGroup) {
        for (Piece& piece : group.m_pieces) PreparePiece(piece);
        group.ResetOrder();
      }
    // Transition pieces sit directly in the scene, outside any group, so only their decks need
    // preparing.
    for (Piece& piece : scene.m_inTransition) PreparePiece(piece);
    for (Piece& piece : scene.m_outTransition) PreparePiece(piece);
  }
  // Validation runs after the preparation, so it sees the filled-in positions. A single fault
  // makes the whole group read as not valid.
  const std::vector<std::string> faults = LevelValidator::Validate(*this);
  for (const std::string& fault : faults) engine::Log::Error(fault);
  p_Valid = faults.empty();
}

// An empty list removes every scene. The scenes that stay shift down within m_scenes, so a Scene
// pointer taken before this call may no longer address the same scene; call it before a run holds
// any.
void SceneGroup::SetEnabledWorlds(const std::vector<WorldsEnum>& worlds) {
  // Moving a scene moves its arrays' storage with it, so the pieces keep their addresses.
  std::erase_if(m_scenes, [&](const Scene& s) {
    return std::find(worlds.begin(), worlds.end(), s.m_WorldType) == worlds.end();
  });
}

ENGINE_REGISTER(Challenge);
ENGINE_REGISTER(SceneGroup);
