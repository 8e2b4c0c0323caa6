/*
 * Links placed pieces into a tree, derives each world frame from the predecessor's exit, and
 * builds models and track objects for pieces near the camera. Place comes first, because the
 * track, frame and successors decide what InstanciateTrackPiece builds and where. Models and
 * objects are borrowed from pools and DestroyModel hands them back, objects before models. The
 * hooks tie the pieces to the generator, the wall pool and the enemy registry; they and the shared
 * scene object are class-wide state that an engine reset clears.
 */
#include "game/gameplay/map/MapPiece.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/InstancePool.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Renderer.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"

using engine::Quaternion;
using engine::Vector3;

engine::Ref<engine::SceneObject> MapPiece::ps_SharedSceneObject;
std::vector<engine::Transform*> MapPiece::ps_ModelTransforms;

namespace {

constexpr size_t kNextCapacity = 2;
// Sizes both a piece's object list and the spare child room on its model, since the objects are
// placed under that model.
constexpr size_t kTrackObjectCapacity = 100;
constexpr float kStraightDegrees = 5;

MapPieceHooks& HookStore() {
  static MapPieceHooks hooks;
  return hooks;
}

}  // namespace

// The local static registers the reset once, on first use, however often this is called. After a
// reset the hooks are empty and have to be set again, and the next piece constructed makes a new
// shared object.
MapPieceHooks& MapPiece::Hooks() {
  static const bool lResetRegistered = [] {
    engine::Engine::AddResetHook([] {
      HookStore() = {};
      ps_SharedSceneObject.Reset();
      ps_ModelTransforms.clear();
      SceneTraveler::ps_ScanResults.clear();
    });
    return true;
  }();
  (void)lResetRegistered;
  return HookStore();
}

MapPiece::MapPiece() {
  m_Next.reserve(kNextCapacity);
  if (ps_PowerUpCandidates.capacity() < kPowerUpCandidates)
    ps_PowerUpCandidates.reserve(kPowerUpCandidates);
  m_trackObjects.reserve(kTrackObjectCapacity);
  Hooks();  // registers the class-wide reset
  if (!ps_SharedSceneObject) {
    engine::SceneObject& shared = engine::Engine::Current().CreateObject("MapPiece Shared");
    shared.SetHiddenFromHierarchy(true);
    ps_SharedSceneObject = shared;
  }
}

// Looks at exit 0 only. A rotation's quaternion has the cosine of half its angle as its dot
// product with identity: a 90 degree exit gives 0.7071, hence 2 * 45 = 90. The absolute value is
// needed because a quaternion and its negative are the same rotation. Dots above 0.999999, under
// about 0.17 degrees, count as 0.
bool MapPiece::isStraight() const {
  const Track* t = track();
  if (!t || t->m_exits.empty()) return false;
  const float dot = std::abs(Quaternion::Dot(t->m_exits[0].m_rotation, Quaternion::Identity()));
  const float degrees =
      dot > 0.999999f ? 0 : 2 * std::acos(std::min(dot, 1.0f)) * (180 / 3.14159265358979f);
  return degrees < kStraightDegrees;
}

// Needs m_Prev to be set; the callers test it.
void MapPiece::p_FrameFromPrev() {
  const Track* prevTrack = m_Prev->track();
  if (!prevTrack || m_ExitIndex < 0 || size_t(m_ExitIndex) >= prevTrack->m_exits.size()) {
    // The level validator rejects such content; the piece takes its predecessor's frame.
    engine::Log::Error("MapPiece: exit " + std::to_string(m_ExitIndex) + " of track \"" +
                       (prevTrack ? prevTrack->ResourcePath() : std::string()) +
                       "\" does not exist");
    m_WorldPosition = m_Prev->m_WorldPosition;
    m_WorldRotation = m_Prev->m_WorldRotation;
    return;
  }
  const Exit& exit = prevTrack->m_exits[size_t(m_ExitIndex)];
  // The exit is given in the predecessor's frame, so its position is rotated before it is added.
  // For an unrotated predecessor at (0, 0, 10) and an exit at (0, 0, 20), this piece lands at (0,
  // 0, 30). The rotation product must keep this order.
  m_WorldPosition = m_Prev->m_WorldPosition + m_Prev->m_WorldRotation * exit.m_position;
  m_WorldRotation = m_Prev->m_WorldRotation * exit.m_rotation;
}

// Old links are overwritten, not undone. A piece that is still attached has to go through
// BreakLinks first, or its former predecessor would keep listing it.
void MapPiece::Place(MapPiece* prev, Piece* piece, int exitIndex) {
  m_Next.clear();
  m_Prev = prev;
  m_Piece = piece;
  m_ExitIndex = exitIndex;
  if (!prev) {
    m_WorldPosition = Vector3::Zero();
    m_WorldRotation = Quaternion::Identity();
    return;
  }
  p_FrameFromPrev();
  prev->m_Next.push_back(this);
}

void MapPiece::Reposition() {
  if (m_Prev)
    p_FrameFromPrev();
  else
    m_WorldPosition = Vector3::Zero();
  if (m_TrackModel)
    m_TrackModel->GetTransform().SetPositionAndRotation(m_WorldPosition, m_WorldRotation);
  if (m_DecorationModel) {
    // The offset turns with the piece and is subtracted, as in InstanciateTrackPiece; the two must
    // agree or the decoration would jump on a move.
    const Vector3 offset = track() ? track()->m_offset : Vector3::Zero();
    m_DecorationModel->GetTransform().SetPositionAndRotation(
        m_WorldPosition - m_WorldRotation * offset, m_WorldRotation);
  }
  // Successors come last because their frames are computed from the one just set.
  for (MapPiece* next : m_Next) next->Reposition();
}

// The pieces on both sides stay where they are and only lose their link to this one. The hook runs
// last, so it sees the piece already detached.
void MapPiece::BreakLinks() {
  if (m_Prev) std::erase(m_Prev->m_Next, this);
  m_Prev = nullptr;
  for (MapPiece* next : m_Next)
    if (next->m_Prev == this) next->m_Prev = nullptr;
  m_Next.clear();
  if (auto& removed = Hooks().OnMapPieceRemoved) removed(*this);
}

MapPiece* MapPiece::GetNext(int index) const {
  if (index < 0 || size_t(index) >= m_Next.size()) return nullptr;
  return m_Next[size_t(index)];
}

// Searches depth first through the branches after this piece; the piece itself does not count as
// being in its own path.
bool MapPiece::FindInPath(const MapPiece* p) const {
  if (!p) return false;
  for (const MapPiece* next : m_Next)
    if (next == p || next->FindInPath(p)) return true;
  return false;
}

// At a fork this follows the first successor only, so the end of the other branch is not found
// this way.
MapPiece* MapPiece::FindEnd() {
  MapPiece* end = this;
  while (!end->m_Next.empty()) end = end->m_Next[0];
  return end;
}

void MapPiece::InstanciateTrackPiece() {
  // Returns earlier models and objects first, so calling this on a piece that already has a model
  // replaces it.
  DestroyModel();
  const Track* t = track();
  if (!t || !t->m_model) return;
  // Models come from the engine's pool of copies: a retired piece's model of the same track
  // is made new again rather than built afresh.
  auto& pool = engine::Engine::Current().Service<engine::InstancePool>();
  engine::SceneObject* model = pool.Take(*t->m_model, m_WorldPosition, m_WorldRotation);
  if (model) MakeRoom(*model);
  m_TrackModel = model;
  m_TrackModelSource = t->m_model;
  m_TrackModelTransform = model ? &model->GetTransform() : nullptr;
  if (t->m_overlay) {
    m_DecorationModel =
        pool.Take(*t->m_overlay, m_WorldPosition - m_WorldRotation * t->m_offset, m_WorldRotation);
    m_DecorationSource = t->m_overlay;
  }
  // Signposts, walls and deck objects rely on the track model; without it the piece is left with
  // at most its decoration.
  if (!model) return;
  p_ChooseSignposts();
  if (m_Next.size() > 1) p_PlaceMarkerWalls();
  InstanciateTrackObjects(m_Piece->m_tracks);
  for (Deck& deck : m_Piece->m_decks) InstanciateTrackObjects(deck);
}

void MapPiece::MakeRoom(engine::SceneObject& model) {
  engine::Transform& t = model.GetTransform();
  t.ReserveChildren(size_t(t.ChildCount()) + kTrackObjectCapacity);
  for (const char* name : {"signpost0", "signpost1"})
    if (engine::Transform* sign = t.Find(name))
      if (auto* renderer = sign->Owner().GetComponent<engine::Renderer>())
        renderer->ReserveMaterials(1);
  // The list is filled and emptied just to grow its storage: clear keeps the capacity, so
  // p_PlaceMarkerWalls can later fill it without allocating.
  ps_ModelTransforms.clear();
  model.GetComponentsInChildren(ps_ModelTransforms, true);
  ps_ModelTransforms.clear();
}

// A fork's model carries the signposts of the two scenes its branches lead to,
// so the generator chooses them when the model first appears.
void MapPiece::p_ChooseSignposts() {
  engine::Transform* sign0 = m_TrackModelTransform->Find("signpost0");
  // A model without signpost0 is not treated as a fork, and no scenes are chosen for it.
  if (!sign0) return;
  MapPieceHooks& hooks = Hooks();
  // The choice has to precede the material hooks below, since the signs show the scenes just
  // chosen.
  if (hooks.ChoseNextScenes) hooks.ChoseNextScenes();
  const std::pair<engine::Transform*, const std::function<engine::Ref<engine::Material>()>*>
      signs[] = {{sign0, &hooks.Sign0Material},
                 {m_TrackModelTransform->Find("signpost1"), &hooks.Sign1Material}};
  for (auto [sign, material] : signs) {
    if (!sign) continue;
    engine::Renderer* renderer = sign->Owner().GetComponent<engine::Renderer>();
    if (!renderer) {
      engine::Log::Error("MapPiece: \"" + sign->Name() + "\" of \"" + m_TrackModel->Name() +
                         "\" has no renderer");
      continue;
    }
    // Calling an empty std::function throws, so a sign whose hook is unset keeps its current
    // material.
    if (*material) renderer->SetMaterial((*material)());
  }
}

// Both branches of a fork stand: the markers between them get walls.
void MapPiece::p_PlaceMarkerWalls() {
  ps_ModelTransforms.clear();
  m_TrackModel->GetComponentsInChildren(ps_ModelTransforms, false);
  auto& popWall = Hooks().PopWall;
  for (engine::Transform* marker : ps_ModelTransforms) {
    if (!marker->Owner().CompareTag("ScyllaMarker") || !popWall) continue;
    engine::Ref<PelkObjectRuntime> wall = popWall();
    if (!wall) continue;
    // Keeping local values: the wall keeps the rotation it was pooled with.
    wall->GetTransform().SetParent(m_TrackModelTransform.Get(), false);
    wall->IsPuddle(false);
    // Set after the parenting, so that the wall ends up at the marker's place whatever local
    // position it brought along.
    wall->GetTransform().SetPosition(marker->Position());
    // Listing the wall lets DestroyModel return it to its pool with the other objects.
    AddTrackObject(*wall);
  }
}

// Does nothing harmful on a piece without models, as the references are simply empty. The object
// list is emptied but keeps its storage for the next use.
void MapPiece::DestroyModel() {
  // Objects go back to their pools first: destroying the model destroys its children.
  for (engine::Ref<PelkObjectRuntime>& slot : m_trackObjects) {
    if (slot) slot->Pool();
    slot.Reset();
  }
  m_trackObjects.clear();
  engine::Engine& engine = engine::Engine::Current();
  const auto retire = [&engine](engine::Ref<engine::SceneObject>& model,
                                engine::Ref<engine::Template>& source) {
    // A model can go back to the pool only together with its template; if that reference is empty,
    // the model is destroyed instead.
    if (model && source)
      engine.Service<engine::InstancePool>().Give(*source, *model);
    else if (model)
      engine.Destroy(*model);
    model.Reset();
    source.Reset();
  };
  retire(m_TrackModel, m_TrackModelSource);
  retire(m_DecorationModel, m_DecorationSource);
  m_TrackModelTransform.Reset();
}

void MapPiece::InstanciateRange(const Vector3& cameraPosition, float rangeSqur) {
  // The walk ends at the first piece out of range, even if the track later bends back towards the
  // camera. With rangeSqur 10000, a piece 99 away (9801) passes and one exactly 100 away does not.
  // The negated test also stops on NaN.
  if (!((m_WorldPosition - cameraPosition).SqrMagnitude() < rangeSqur)) return;
  if (!m_TrackModel) InstanciateTrackPiece();
  for (MapPiece* next : m_Next) next->InstanciateRange(cameraPosition, rangeSqur);
}

void MapPiece::InstanciateRangeOne(const Vector3& cameraPosition, float rangeSqur) {
  if (!((m_WorldPosition - cameraPosition).SqrMagnitude() < rangeSqur)) return;
  // Spreads the work over calls: if the first two pieces have models, this call builds the third
  // and the next call the fourth. Each branch of a fork gets its own.
  if (!m_TrackModel) {
    InstanciateTrackPiece();
    return;
  }
  for (MapPiece* next : m_Next) next->InstanciateRangeOne(cameraPosition, rangeSqur);
}

void MapPiece::ScanPlaneIntersectionPoints(const Vector3& localPoint, const Vector3& localNormal,
                                           std::vector<SceneTraveler>& result) {
  result.clear();
  const Track* t = track();
  if (!t) return;
  for (size_t rail = 0; rail < t->m_paths.size(); ++rail) {
    const TrackPath* path = t->m_paths[rail].Get();
    if (!path) continue;
    // A rail can cross the plane on several curves; the crossing nearest to localPoint is kept.
    // With squared distances 9 and then 4 the second wins, and on a tie the earlier curve stays.
    // NaN in nearestT means no crossing was found, so the rail adds nothing.
    int nearestCurve = -1;
    float nearestT = std::numeric_limits<float>::quiet_NaN();
    float nearestSqr = std::numeric_limits<float>::infinity();
    for (size_t c = 0; c < path->m_curves.size(); ++c) {
      const Bezier& curve = path->m_curves[c];
      const float at = curve.IntersectPlane(localPoint, localNormal);
      if (std::isnan(at)) continue;
      const float sqr = (localPoint - curve.Interpolate(at)).SqrMagnitude();
      if (sqr < nearestSqr) {
        nearestSqr = sqr;
        nearestT = at;
        nearestCurve = int(c);
      }
    }
    // The rail number is the index in m_paths, so empty lanes leave gaps in the numbers.
    if (!std::isnan(nearestT)) result.emplace_back(this, int(rail), nearestCurve, nearestT);
  }
}

int MapPiece::GetTrackIndex(const TrackPath* path) const {
  const Track* t = track();
  return t ? t->GetTrackIndex(path) : -1;
}

void MapPiece::AddTrackObject(PelkObjectRuntime& pooledTrackObject) {
  const size_t capacity = m_trackObjects.capacity();
  m_trackObjects.emplace_back(pooledTrackObject);
  // A changed capacity means the reserved room ran out; the object is still added, and only the
  // allocation is reported.
  if (m_trackObjects.capacity() != capacity)
    engine::Log::Warning(
        "Runtime track object pool for map piece was not large enough, allocation occurred: " +
        pooledTrackObject.Name());
}

void MapPiece::DestroyRuntimeObject(PelkObjectRuntime& obj) {
  for (engine::Ref<PelkObjectRuntime>& slot : m_trackObjects) {
    if (!slot.Is(&obj)) continue;
    // The slot is emptied, not erased, so the other objects keep their positions. Loops over
    // m_trackObjects must therefore skip empty slots.
    slot.Reset();
    obj.Pool();
    return;
  }
  // Handing back an object the piece does not hold could pool it twice.
  engine::Log::Error("MapPiece: \"" + obj.Name() + "\" is not an object of this piece");
}

void MapPiece::DrawGizmos() const {
  if (const Track* t = track()) t->DrawGizmos(m_WorldPosition, m_WorldRotation);
  for (const MapPiece* next : m_Next) next->DrawGizmos();
  // Red at a definition's own radius, green at 1 for one without.
  for (const engine::Ref<PelkObjectRuntime>& obj : m_trackObjects) {
    if (!obj) continue;
    const float radius = obj->radius();
    const Vector3 at = obj->GetTransform().Position();
    if (radius != 0)
      engine::DebugDraw::WireSphere(at, radius, engine::Color::Red());
    else
      engine::DebugDraw::WireSphere(at, 1, engine::Color::Green());
    obj->DrawGizmos();
  }
}
