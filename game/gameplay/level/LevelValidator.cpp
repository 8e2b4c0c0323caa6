/*
 * Walks a level from the scene group down through scenes, sections, piece groups, pieces, tracks,
 * rails and deck entries, and gathers a message for each broken rule instead of stopping at the
 * first. Run sets the order: group limits and required scenes, then the scenes one by one, then
 * the rules that concern scenes of a given name. The messages land in one list that drops repeats,
 * and a set of tracks already seen keeps a shared track from being walked twice. Object definition
 * groups take a separate, flat path that shares only the naming helpers.
 */
#include "game/gameplay/level/LevelValidator.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Format.h"
#include "game/gameplay/level/LevelData.h"

namespace {

// The first scene the generator runs, and the counter at its fork.
constexpr int kFirstForkCounter = 2;

// The resource path identifies an asset better than its name, so it is preferred; the name stands
// in when the path is empty.
std::string AssetName(const engine::Asset& asset) {
  return asset.ResourcePath().empty() ? asset.Name() : asset.ResourcePath();
}

std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

// Gives m_scenes[2] for field m_scenes and i 2. Callers join such parts with dots into a full path
// like m_scenes[2].m_sections[0].m_piecesGroup[1].
std::string Index(const char* field, size_t i) {
  return std::string(field) + "[" + std::to_string(i) + "]";
}

// One pass over one level. It holds references to the group and the worlds, so both must outlive
// it, and Run gives the fault list away, so an instance serves a single run.
class Checker {
 public:
  Checker(const SceneGroup& group, const WorldsConfig& worlds)
      : group_(group), worlds_(worlds), name_(AssetName(group)) {}

  std::vector<std::string> Run() {
    if (group_.m_maxPieces < 0)
      Fault(name_, "m_maxPieces", std::to_string(group_.m_maxPieces) + " is below 0");
    if (group_.m_maxSections < 0)
      Fault(name_, "m_maxSections", std::to_string(group_.m_maxSections) + " is below 0");
    AtMost(name_, "m_maxPieces", group_.m_maxPieces, LevelValidator::kMaxPieces);
    AtMost(name_, "m_maxSections", group_.m_maxSections, LevelValidator::kMaxSections);
    // This is where a missing scene gets reported; the later checks that look one up by name
    // simply return when it is absent.
    for (const char* required : {"Trainyard", "Tutorial", "Transition", "Pitstop"})
      if (!FindScene(required)) Fault(name_, "m_scenes", "no scene " + Quoted(required));
    for (size_t i = 0; i < group_.m_scenes.size(); ++i) CheckScene(group_.m_scenes[i], i);
    CheckTransitionPieces();
    CheckStartRails("Trainyard");
    CheckStartRails("Tutorial");
    // faults_ is a member, so a plain return would copy the list.
    return std::move(faults_);
  }

 private:
  void Fault(const std::string& asset, const std::string& field, const std::string& problem) {
    // A rail shared by several tracks is reported once.
    std::string fault = asset + ": " + field + ": " + problem;
    // The linear search keeps messages in the order they were found. It compares the full text, so
    // the same problem in two different places stays as two messages.
    if (std::find(faults_.begin(), faults_.end(), fault) == faults_.end())
      faults_.push_back(std::move(fault));
  }

  // The bound itself is allowed: with a limit of 1000, 1000 passes and 1001 is reported.
  void AtMost(const std::string& asset, const std::string& field, int64_t value, int64_t most) {
    if (value > most)
      Fault(asset, field, std::to_string(value) + " is above " + std::to_string(most));
  }

  // The most pieces one build of the scene lays, counted so that nothing can overflow: the
  // factors are capped just above their bounds first.
  static int64_t MostPieces(const Scene& scene) {
    constexpr int64_t kCap = LevelValidator::kMaxScenePieces + 1;
    // An ordered group counts each of its pieces once; other groups count their upper limit
    // m_countMax. A negative count becomes 0 here so that it cannot lower the sum and hide an
    // oversized neighbour; CheckGroup reports it on its own.
    const auto most = [&](const Pieces& group) {
      const int64_t drawn = group.m_order == Order::ordered ? int64_t(group.m_pieces.size())
                                                            : int64_t(group.m_countMax);
      return std::clamp<int64_t>(drawn, 0, kCap);
    };
    int64_t laid = 0;
    if (scene.m_name == "Tutorial") {
      // Every section, each group in order.
      for (const Section& section : scene.m_sections)
        for (const Pieces& group : section.m_piecesGroup)
          laid = std::min(laid + int64_t(group.m_pieces.size()), kCap);
    } else {
      // The worst case is that each draw picks the section that lays the most. With sections of 10
      // and 25 pieces and m_num_sections 3, that is 3 * 25 = 75, plus the 8 fixed pieces below, so
      // 83.
      int64_t largest = 0;
      for (const Section& section : scene.m_sections) {
        int64_t sum = 0;
        for (const Pieces& group : section.m_piecesGroup) sum = std::min(sum + most(group), kCap);
        largest = std::max(largest, sum);
      }
      // At most 101 sections times a capped 4097 pieces is 413797, so the product stays far inside
      // int64_t even for absurd input.
      const int64_t sections =
          std::clamp<int64_t>(scene.m_num_sections, 0, LevelValidator::kMaxSections + 1);
      laid = sections * largest;
    }
    // Leading transitions, the opening piece, the fork and its two branches.
    return laid + 2 + 1 + 1 + 4;
  }

  // The first scene with the name wins. The pointer leads into the group's own list and is valid
  // only while that list is unchanged.
  const Scene* FindScene(const std::string& name) const {
    for (const Scene& s : group_.m_scenes)
      if (s.m_name == name) return &s;
    return nullptr;
  }

  void CheckScene(const Scene& scene, size_t index) {
    const std::string at = Index("m_scenes", index);
    if (scene.m_inTransition.empty()) Fault(name_, at + ".m_inTransition", "no piece");
    if (scene.m_outTransition.empty()) Fault(name_, at + ".m_outTransition", "no piece");
    for (size_t i = 0; i < scene.m_inTransition.size(); ++i)
      CheckPiece(scene.m_inTransition[i], Index((at + ".m_inTransition").c_str(), i));
    for (size_t i = 0; i < scene.m_outTransition.size(); ++i) {
      const std::string where = Index((at + ".m_outTransition").c_str(), i);
      CheckPiece(scene.m_outTransition[i], where);
      // The out-transition pieces are held to the fork rules on top of the ordinary piece rules.
      CheckFork(scene.m_outTransition[i], where);
    }
    // An empty list matters only if something is drawn from it: with m_num_sections at 0 or below
    // nothing is drawn, and Tutorial goes through its own sections in order.
    if (scene.m_num_sections > 0 && scene.m_name != "Tutorial" && scene.m_sections.empty())
      Fault(name_, at + ".m_sections", "no section to draw from");
    for (size_t s = 0; s < scene.m_sections.size(); ++s) {
      const Section& section = scene.m_sections[s];
      const std::string where = at + "." + Index("m_sections", s);
      if (section.m_piecesGroup.empty()) Fault(name_, where + ".m_piecesGroup", "empty section");
      for (size_t g = 0; g < section.m_piecesGroup.size(); ++g)
        CheckGroup(section.m_piecesGroup[g], where + "." + Index("m_piecesGroup", g));
    }
    CheckCandidates(scene, at);
    AtMost(name_, at + ".m_num_sections", scene.m_num_sections, LevelValidator::kMaxSections);
    AtMost(name_, at + ".m_startIndex", scene.m_startIndex, LevelValidator::kMaxStartIndex);
    // Counts can each respect their own limit while their product does not: 100 sections of 50
    // pieces make 5008 with the fixed pieces, above 4096.
    if (MostPieces(scene) > LevelValidator::kMaxScenePieces)
      Fault(name_, at,
            "one build can lay more than " + std::to_string(LevelValidator::kMaxScenePieces) +
                " pieces");
  }

  // A negative m_countMax needs no check of its own: the minimum must be at least 0 and must not
  // exceed it, so 0 with -1 is reported as 0 above -1.
  void CheckGroup(const Pieces& group, const std::string& at) {
    if (group.m_countMin < 0)
      Fault(name_, at + ".m_countMin", std::to_string(group.m_countMin) + " is below 0");
    if (group.m_countMin > group.m_countMax)
      Fault(name_, at + ".m_countMin",
            std::to_string(group.m_countMin) + " is above m_countMax " +
                std::to_string(group.m_countMax));
    AtMost(name_, at + ".m_countMin", group.m_countMin, LevelValidator::kMaxCount);
    AtMost(name_, at + ".m_countMax", group.m_countMax, LevelValidator::kMaxCount);
    // An ordered group without pieces lays nothing and is accepted; the other orders would have to
    // pick from an empty list.
    if (group.m_order != Order::ordered && group.m_pieces.empty() && group.m_countMax > 0)
      Fault(name_, at + ".m_pieces", "no piece to draw from");
    for (size_t i = 0; i < group.m_pieces.size(); ++i)
      CheckPiece(group.m_pieces[i], at + "." + Index("m_pieces", i));
  }

  void CheckPiece(const Piece& piece, const std::string& at) {
    // A weight of 0 passes. NaN is neither below 0 nor above it, so only the isfinite test catches
    // it.
    if (!std::isfinite(piece.m_weight) || piece.m_weight < 0)
      Fault(name_, at + ".m_weight", engine::Format("{0} is not a weight", piece.m_weight));
    const Track* track = piece.m_name.Get();
    // The deck checks below look up rails and definitions in the track, so without one there is
    // nothing further to compare.
    if (!track) {
      Fault(name_, at + ".m_name", "no track");
      return;
    }
    // The track may be shared and is walked only the first time, but the decks belong to this
    // piece and are checked against the track for each piece.
    CheckTrack(*track);
    CheckDeck(piece.m_tracks, *track, at + ".m_tracks");
    for (size_t i = 0; i < piece.m_decks.size(); ++i)
      CheckDeck(piece.m_decks[i], *track, at + "." + Index("m_decks", i));
  }

  // m_pickA and m_pickB follow the same rule as a group's minimum and maximum, so a negative
  // m_pickB shows up as m_pickA being above it or below 0.
  void CheckDeck(const Deck& deck, const Track& track, const std::string& at) {
    AtMost(name_, at + ".m_pickB", deck.m_pickB, LevelValidator::kMaxCount);
    if (deck.m_pickA < 0)
      Fault(name_, at + ".m_pickA", std::to_string(deck.m_pickA) + " is below 0");
    if (deck.m_pickA > deck.m_pickB)
      Fault(name_, at + ".m_pickA",
            std::to_string(deck.m_pickA) + " is above m_pickB " + std::to_string(deck.m_pickB));
    for (size_t i = 0; i < deck.m_deckObjects.size(); ++i)
      CheckDeckObject(deck.m_deckObjects[i], track, at + "." + Index("m_deckObjects", i));
  }

  void CheckDeckObject(const DeckObject& o, const Track& track, const std::string& at) {
    // NaN fails both comparisons, so the negated form reports it; writing value < 0 || value > 1
    // would let it through.
    for (auto [field, value] : {std::pair{".m_at1", o.m_at1}, std::pair{".m_at2", o.m_at2}})
      if (!(value >= 0 && value <= 1))
        Fault(name_, at + field, engine::Format("{0} is outside 0..1", value));
    // The order counts: the sign test precedes the cast, where -1 would become a huge index, and
    // the size test precedes the read. An empty lane is treated as no rail.
    const bool rail = o.m_trackIndex >= 0 && size_t(o.m_trackIndex) < track.m_paths.size() &&
                      track.m_paths[o.m_trackIndex];
    if (!rail)
      Fault(name_, at + ".m_trackIndex",
            "track " + Quoted(AssetName(track)) + " has no rail " + std::to_string(o.m_trackIndex));
    CheckChance(o, at);
    struct Need {
      DeckObjectType type;
      const engine::Ref<PelkObjectDef>& def;
      const char* field;
    };
    // Pairs a deck entry's type with the definition the track must supply for it. Types without a
    // row pass unchecked, so a new type that relies on a track definition needs a row here and an
    // entry in CheckTrackDefs.
    const Need needs[] = {{DeckObjectType::Train, track.m_trainType, "m_trainType"},
                          {DeckObjectType::BarrierHigh, track.m_barrierHigh, "m_barrierHigh"},
                          {DeckObjectType::BarrierLow, track.m_barrierLow, "m_barrierLow"},
                          {DeckObjectType::GoldSack, track.m_sack, "m_sack"},
                          {DeckObjectType::Barrier, track.m_barrier, "m_barrier"},
                          {DeckObjectType::BlockadeMedium, track.m_blockade, "m_blockade"},
                          {DeckObjectType::Puddle, track.m_puddle, "m_puddle"}};
    for (const Need& n : needs)
      if (o.m_type == n.type && !n.def)
        Fault(name_, at + ".m_type",
              std::string(engine::EnumName(o.m_type)) + " on track " + Quoted(AssetName(track)) +
                  ", which has no " + n.field);
  }

  void CheckChance(const DeckObject& o, const std::string& at) {
    if (!(o.m_chance >= 0 && o.m_chance <= 1))
      Fault(name_, at + ".m_chance", engine::Format("{0} is outside 0..1", o.m_chance));
  }

  // The definitions a track names build their pools from p_PoolSize.
  void CheckTrackDefs(const Track& track) {
    // An array cannot hold references, hence pointers to the Refs. An empty Ref is skipped here,
    // since it is a fault only when a deck entry needs it, which CheckDeckObject decides.
    const engine::Ref<PelkObjectDef>* defs[] = {
        &track.m_trainType, &track.m_barrierHigh, &track.m_barrierLow, &track.m_sack,
        &track.m_barrier,   &track.m_blockade,    &track.m_puddle};
    for (const engine::Ref<PelkObjectDef>* def : defs)
      if (*def && (*def)->p_PoolSize < 0)
        Fault(AssetName(**def), "p_PoolSize", std::to_string((*def)->p_PoolSize) + " is below 0");
  }

  void CheckFork(const Piece& piece, const std::string& at) {
    const Track* track = piece.m_name.Get();
    // CheckPiece has already reported the missing track.
    if (!track) return;
    if (track->m_exits.size() != 2)
      Fault(name_, at + ".m_name",
            "track " + Quoted(AssetName(*track)) + " has " + std::to_string(track->m_exits.size()) +
                " exits, a fork needs 2");
    // MapPiece chooses the next scenes only after finding signpost0 on the model, so a fork
    // without it would never trigger that choice. A missing model is left to CheckTrack.
    if (track->m_model && !HasRootChild(*track->m_model, "signpost0"))
      Fault(name_, at + ".m_name",
            "the model of track " + Quoted(AssetName(*track)) + " has no \"signpost0\"");
  }

  // Index 0 is taken as the root object, so an object of the right name nested deeper does not
  // count.
  static bool HasRootChild(const engine::Template& model, const std::string& name) {
    for (const auto& o : model.objects)
      if (o.parent == 0 && o.name == name) return true;
    return false;
  }

  // The scenes a fork ending this scene can offer; the second signpost needs a
  // candidate besides the first.
  void CheckCandidates(const Scene& scene, const std::string& at) {
    // With m_startIndex 0 the counter is 2, so scenes starting at 1 or 2 qualify; with 5 it is 6.
    // The sum is done in int64_t because an excessive m_startIndex is reported but does not stop
    // the checks, and adding 1 to the largest int would overflow.
    const int64_t counter = std::max<int64_t>(kFirstForkCounter, int64_t(scene.m_startIndex) + 1);
    int candidates = 0;
    // The scene itself is left out by address, not by name. An m_startIndex of 0 or less keeps a
    // scene out of the count.
    for (const Scene& other : group_.m_scenes)
      if (&other != &scene && worlds_.IsWorldEnabled(other.m_WorldType) && other.m_startIndex > 0 &&
          other.m_startIndex <= counter)
        ++candidates;
    if (candidates < 2)
      Fault(name_, at, "its fork has " + std::to_string(candidates) + " candidate scenes, needs 2");
  }

  void CheckTransitionPieces() {
    const Scene* transition = FindScene("Transition");
    if (!transition) return;
    // The scene is named instead of indexed because FindScene returns no index.
    const std::string at = "\"Transition\".m_sections[1].m_piecesGroup[0]";
    if (transition->m_sections.size() < 2 || transition->m_sections[1].m_piecesGroup.empty()) {
      Fault(name_, at, "missing: it holds the left, right and straight transition pieces");
      return;
    }
    const Pieces& group = transition->m_sections[1].m_piecesGroup[0];
    if (group.m_pieces.size() < 3) {
      Fault(name_, at + ".m_pieces",
            std::to_string(group.m_pieces.size()) + " pieces, needs left, right and straight");
      return;
    }
    // The first three positions are the left, right and straight pieces; pieces after them are not
    // held to the single exit. A missing track was reported by CheckPiece.
    for (size_t i = 0; i < 3; ++i) {
      const Track* track = group.m_pieces[i].m_name.Get();
      if (track && track->m_exits.size() != 1)
        Fault(name_, at + "." + Index("m_pieces", i),
              "track " + Quoted(AssetName(*track)) + " has " +
                  std::to_string(track->m_exits.size()) + " exits, a transition piece has 1");
    }
  }

  // The run starts on rail 1 of the first scene's opening piece.
  void CheckStartRails(const char* sceneName) {
    const Scene* scene = FindScene(sceneName);
    if (!scene) return;
    // Each in-transition piece is tested, not only the first. Rail 1 is the second entry, so the
    // list needs at least two and that one must be filled.
    for (size_t i = 0; i < scene->m_inTransition.size(); ++i) {
      const Track* track = scene->m_inTransition[i].m_name.Get();
      if (track && (track->m_paths.size() < 2 || !track->m_paths[1]))
        Fault(name_, Quoted(sceneName) + "." + Index("m_inTransition", i),
              "track " + Quoted(AssetName(*track)) + " has no rail 1 to start the run on");
    }
  }

  void CheckTrack(const Track& track) {
    // insert tells whether the track was new, so a repeat visit ends here.
    if (!checkedTracks_.insert(&track).second) return;
    const std::string name = AssetName(track);
    if (!track.m_model) Fault(name, "m_model", "no model template");
    if (!track.m_enviromnet) Fault(name, "m_enviromnet", "no environment setting");
    if (track.m_exits.empty()) Fault(name, "m_exits", "no exit");
    CheckTrackDefs(track);
    for (size_t i = 0; i < track.m_paths.size(); ++i) {
      const TrackPath* path = track.m_paths[i].Get();
      if (!path) continue;  // an empty lane
      CheckRail(track, *path, Index("m_paths", i));
    }
  }

  // Curve and link faults are filed under the rail's own asset, so a rail used by several tracks
  // yields the same text each time and Fault keeps one copy.
  void CheckRail(const Track& track, const TrackPath& path, const std::string& at) {
    const std::string name = AssetName(path);
    if (path.m_curves.empty())
      Fault(AssetName(track), at, "rail " + Quoted(name) + " has no curves");
    for (size_t c = 0; c < path.m_curves.size(); ++c) {
      const float length = path.m_curves[c].length();
      if (!(std::isfinite(length) && length > 0))
        Fault(name, Index("m_curves", c), engine::Format("length {0}", length));
    }
    const TrackPath* next = path.m_nextLocal.Get();
    if (!next) return;
    // Belonging to the same track also guarantees that the next rail gets its own CheckRail call,
    // which checks its link in turn.
    if (track.GetTrackIndex(next) < 0) {
      Fault(name, "m_nextLocal",
            Quoted(AssetName(*next)) + " is not a rail of track " + Quoted(AssetName(track)));
      return;
    }
    // The index refers to the next rail's curves, not this one's: with 3 curves there, 0 to 2 are
    // accepted, and with none, no index is.
    if (path.m_NextLocalIndex < 0 || size_t(path.m_NextLocalIndex) >= next->m_curves.size())
      Fault(name, "m_NextLocalIndex",
            std::to_string(path.m_NextLocalIndex) + " is not a curve of " +
                Quoted(AssetName(*next)) + ", which has " + std::to_string(next->m_curves.size()));
    // The starting rail is in the set from the outset. For A to B to A, B is new and the second A
    // is refused, which gives the fault; the walk also ends for a loop that never returns to the
    // start, such as A to B to B.
    std::set<const TrackPath*> seen{&path};
    for (const TrackPath* p = next; p; p = p->m_nextLocal.Get())
      if (!seen.insert(p).second) {
        Fault(name, "m_nextLocal", "the chain of rails never ends");
        return;
      }
  }

  const SceneGroup& group_;
  const WorldsConfig& worlds_;
  std::string name_;
  std::set<const Track*> checkedTracks_;
  std::vector<std::string> faults_;
};

}  // namespace

// Messages have the same form as Checker's but are appended directly, so repeats are kept. An
// empty slot is reported and skipped, and the remaining definitions are still checked.
std::vector<std::string> LevelValidator::ValidateObjectDefs(const ObjectDefGroup& group) {
  std::vector<std::string> faults;
  const std::string name = AssetName(group);
  for (size_t i = 0; i < group.p_PelkObjectDefs.size(); ++i) {
    const PelkObjectDef* def = group.p_PelkObjectDefs[i].Get();
    const std::string at = Index("p_PelkObjectDefs", i);
    if (!def) {
      faults.push_back(name + ": " + at + ": no definition");
      continue;
    }
    if (def->p_PoolSize < 0)
      faults.push_back(AssetName(*def) + ": p_PoolSize: " + std::to_string(def->p_PoolSize) +
                       " is below 0");
    for (size_t s = 0; s < def->m_BillboardSprites.size(); ++s)
      if (!def->m_BillboardSprites[s].m_AnimTemplate)
        faults.push_back(AssetName(*def) + ": " + Index("m_BillboardSprites", s) +
                         ".m_AnimTemplate: no template");
  }
  return faults;
}

std::vector<std::string> LevelValidator::Validate(const SceneGroup& group,
                                                  const WorldsConfig& worlds) {
  // The checker lives only for this expression, and a defaulted worlds argument lasts until the
  // call is over, so the references it holds stay valid throughout Run.
  return Checker(group, worlds).Run();
}
