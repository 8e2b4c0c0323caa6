#pragma once
// A position on the track: a map piece and a rail traveller in the piece's
// frame. Moving one carries it from curve to curve, onto merged rails and
// across the exits into the pieces attached after its own. A traveller whose
// piece is none ran off the track; its world values are then its local ones.
//
// The piece is held by address and has no liveness test: a traveller left on a
// retired piece runs on whatever the pooled piece becomes, so holders drop
// their travellers when the piece leaves the chain.

#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/gameplay/traveller/TrackTraveler.h"

class MapPiece;

class SceneTraveler {
 public:
  SceneTraveler() = default;
  // On the piece's highest-numbered non-empty rail; only the piece when it has none.
  explicit SceneTraveler(MapPiece* piece);
  SceneTraveler(MapPiece* piece, int railIndex);
  SceneTraveler(MapPiece* piece, int railIndex, int curve, float t);

  // World frame.
  engine::Vector3 position() const;
  engine::Vector3 tangent() const;  // not normalised
  engine::Vector3 tangentNormalized() const;
  engine::Quaternion rotation() const;
  engine::Quaternion cameraRotation() const;

  // The piece's frame.
  engine::Vector3 localPosition() const { return p_trackTraveler.position(); }
  engine::Vector3 localTangent() const { return p_trackTraveler.tangent(); }
  engine::Vector3 localScanTangent() const;

  MapPiece* current() const { return p_mapPiece; }
  bool IsValid() const { return p_mapPiece != nullptr; }
  const TrackTraveler& trackTraveler() const { return p_trackTraveler; }

  // Moves along the track; at a dead end or the end of the chain the piece
  // becomes none and the distance left untravelled is answered, else 0.
  float Advance(float distance);
  // Forward track distance to the target within maxDistance, or NaN.
  float DistanceTo(const SceneTraveler& target, float maxDistance) const;
  // Forward distance, else minus the target's forward distance to this one; NaN
  // when neither reaches the other.
  float DistanceBetween(const SceneTraveler& target, float maxDistance) const;

  bool p_SameCurve(const SceneTraveler& other) const;
  // Compares rail indexes only, never pieces.
  bool OnSameTrack(const SceneTraveler& other) const;
  int GetTrackIndex() const;

  // The traveller on the primary rail where the scan plane through this one
  // crosses it; a copy of this one when no rail does.
  SceneTraveler ProjectOntoPrimaryCurve() const;
  // The projection's choice among the scan results of one piece (in rail
  // order): the first on a primary rail, else the lowest rail; none when empty.
  static const SceneTraveler* PrimaryAmong(const std::vector<SceneTraveler>& results);

  // Scratch list of every projection: one shared list, valid until the next call.
  static std::vector<SceneTraveler> ps_ScanResults;

 private:
  static float p_DistanceTo(SceneTraveler self, const SceneTraveler& target, float maxDistance);
  // From the end of the rail onto the matching rail behind one of the piece's
  // attached exits, tried in order; false when none matches.
  bool p_CrossExit();

  MapPiece* p_mapPiece = nullptr;
  TrackTraveler p_trackTraveler;
};
