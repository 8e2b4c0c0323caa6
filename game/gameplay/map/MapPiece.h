#pragma once
// One placed piece of the track: the level-data piece it stands for, the pieces
// attached at its exits, its world frame, its models and the track objects on
// it. The pieces form the chain (a tree with a branch per fork exit) that the
// generator extends ahead of the player and trims behind; they are pooled, so a
// piece is a plain class held by address, owned by whoever made it.

#include <functional>
#include <vector>

#include "engine/content/Template.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/render/Material.h"
#include "game/gameplay/level/LevelData.h"
#include "game/gameplay/traveller/SceneTraveler.h"

class MapPiece;
class PelkObjectRuntime;
struct Sphere;

// Where a piece reaches the parts of the run that are built over the chain: the
// generator's next scenes and signpost materials, the wall pool, the trains
// and the enemy registry. Those parts set them; an empty one does nothing and
// hands out nothing.
struct MapPieceHooks {
  std::function<void()> ChoseNextScenes;
  std::function<engine::Ref<engine::Material>()> Sign0Material;
  std::function<engine::Ref<engine::Material>()> Sign1Material;
  // An instance from the pool of the generator's wall definition.
  std::function<engine::Ref<PelkObjectRuntime>()> PopWall;
  // The enemy registry retires the enemies on a piece that leaves the chain.
  std::function<void(MapPiece&)> OnMapPieceRemoved;
};

class MapPiece {
 public:
  MapPiece();
  MapPiece(const MapPiece&) = delete;
  MapPiece& operator=(const MapPiece&) = delete;

  // Class-wide, for the current engine; cleared with it.
  static MapPieceHooks& Hooks();
  static engine::Ref<engine::SceneObject> SharedSceneObject() { return ps_SharedSceneObject; }

  int numExits() const { return int(m_Next.size()); }
  MapPiece* prev() const { return m_Prev; }
  Piece* piece() const { return m_Piece; }
  const Track* track() const { return m_Piece ? m_Piece->m_name.Get() : nullptr; }
  const engine::Vector3& position() const { return m_WorldPosition; }
  const engine::Quaternion& rotation() const { return m_WorldRotation; }
  bool isStraight() const;
  int exitIndex() const { return m_ExitIndex; }
  engine::Ref<engine::SceneObject> trackModel() const { return m_TrackModel; }
  engine::Ref<engine::SceneObject> decorationModel() const { return m_DecorationModel; }
  const std::vector<engine::Ref<PelkObjectRuntime>>& trackObjects() const { return m_trackObjects; }

  // Attaches to prev at its exit (appended to prev's successors whatever the
  // index: exit 0 must come first), or at the origin without prev.
  void Place(MapPiece* prev, Piece* piece, int exitIndex);
  // Recomputes the frame of this piece and every piece after it, and moves
  // their models; without a predecessor the piece goes to the origin and keeps
  // its rotation.
  void Reposition();
  void BreakLinks();
  MapPiece* GetNext(int index) const;
  bool FindInPath(const MapPiece* p) const;
  MapPiece* FindEnd();

  void InstanciateTrackPiece();
  // Gives a copy of a track model the room that placing it needs, so that placing a reused copy
  // allocates nothing: the most track objects a piece puts under it beside its own children,
  // its signposts' materials and the list of its transforms that marker walls are found in.
  static void MakeRoom(engine::SceneObject& model);
  void DestroyModel();
  // Instances the models of this piece and the pieces after it while they lie
  // strictly within range (squared distances from their origins).
  void InstanciateRange(const engine::Vector3& cameraPosition, float rangeSqur);
  // The same, stopping each branch at the first model it instances.
  void InstanciateRangeOne(const engine::Vector3& cameraPosition, float rangeSqur);

  // One traveller per rail crossing the plane (piece frame), in rail order.
  void ScanPlaneIntersectionPoints(const engine::Vector3& localPoint,
                                   const engine::Vector3& localNormal,
                                   std::vector<SceneTraveler>& result);
  int GetTrackIndex(const TrackPath* path) const;

  void AddTrackObject(PelkObjectRuntime& pooledTrackObject);
  // Draws the deck's entries and places them on this piece, taking the
  // instances from their pools.
  void InstanciateTrackObjects(Deck& deck);
  // A hidden enemy trolley at the traveller, of a kind drawn by challenge
  // (MapPieceEnemies.cpp); it does not depend on the piece it is called on.
  void SpawnEnemyTrolley(const SceneTraveler& traveller, bool lAutoActivate, bool lHadGold);
  // The enemy's contact with this piece's objects: the ones it touches are
  // hit, and those its rules let it take leave the track.
  void CollideObjectsAgainstEnemy(PelkObjectRuntime& lEnemy);
  // Gives one object of this piece back to its pool; an object the piece does
  // not hold is refused.
  void DestroyRuntimeObject(PelkObjectRuntime& obj);

  // Contacts of a sphere with this piece's track objects (MapPieceContacts.cpp):
  // each touched object is hit once; consumed ones go back to their pool,
  // maybe leaving an icicle in their slot, and power-ups reach the player. A
  // pass stops at once when the hit changed the run, and after finishing the
  // contact in hand when it ended it. A fault in one object is logged and ends
  // this piece's pass. The magnet pulls the touched magnet objects in.
  void CollideAgainstObjects(const Sphere& sphere, int heightMask, bool lAllowDamage);
  void MagnetizeObjects(const Sphere& sphere, int heightMask);

  // Authoring aid: the rails and the object spheres of this piece and of
  // every piece after it.
  void DrawGizmos() const;

  // The power-up candidates of the placement in hand; kept with room for the longest list,
  // made with the first piece.
  static std::vector<PickupsEnum> ps_PowerUpCandidates;
  static constexpr size_t kPowerUpCandidates = 64;

 private:
  // The frame at exit exitIndex of prev.
  void p_FrameFromPrev();
  void p_ChooseSignposts();
  void p_PlaceMarkerWalls();

  // Deck placement steps.
  void p_PlaceEntry(const DeckObject& entry, float at);
  PelkObjectRuntime* p_Pop(PelkObjectDef* def, DeckObjectType type);
  // The traveller on this piece: one that ran off starts again at the rail's end.
  SceneTraveler p_OnThisPiece(const SceneTraveler& traveller, int rail);
  void p_PlaceLocal(PelkObjectRuntime& obj, const SceneTraveler& traveller, bool rotate);
  void p_CoinLine(const DeckObject& entry, SceneTraveler traveller, int coins);
  void p_Blockades(const DeckObject& entry, SceneTraveler traveller);
  void p_PowerUp(const SceneTraveler& traveller);

  static engine::Ref<engine::SceneObject> ps_SharedSceneObject;
  // A fork model's transforms while its marker walls are placed; kept with its room.
  static std::vector<engine::Transform*> ps_ModelTransforms;

  std::vector<MapPiece*> m_Next;
  MapPiece* m_Prev = nullptr;
  int m_ExitIndex = 0;
  Piece* m_Piece = nullptr;
  engine::Vector3 m_WorldPosition = engine::Vector3::Zero();
  engine::Quaternion m_WorldRotation = engine::Quaternion::Identity();
  engine::Ref<engine::SceneObject> m_TrackModel;
  engine::Ref<engine::Transform> m_TrackModelTransform;
  engine::Ref<engine::SceneObject> m_DecorationModel;
  // The templates the two models were made from: they go back to the engine's pool of copies.
  engine::Ref<engine::Template> m_TrackModelSource;
  engine::Ref<engine::Template> m_DecorationSource;
  std::vector<engine::Ref<PelkObjectRuntime>> m_trackObjects;
};
