#include "game/gameplay/traveller/SceneTraveler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "game/gameplay/map/MapPiece.h"

using engine::Quaternion;
using engine::Vector3;

std::vector<SceneTraveler> SceneTraveler::ps_ScanResults;

namespace {
// The scratch list holds travellers on one engine's pieces; none outlive it.
const bool kScanResultsReset = [] {
  engine::Engine::AddResetHook([] { SceneTraveler::ps_ScanResults.clear(); });
  return true;
}();
}  // namespace

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// A rail end meets a rail start behind an exit closer than 0.5 units.
constexpr float kRailMatchSqr = 0.25f;
// A fixed camera looks back along the piece.
const Quaternion kHalfTurn = Quaternion::AngleAxis(180, Vector3::Up());

const TrackPath* RailOf(const MapPiece* piece, int railIndex) {
  const Track* track = piece ? piece->track() : nullptr;
  if (!track || railIndex < 0 || size_t(railIndex) >= track->m_paths.size()) return nullptr;
  return track->m_paths[size_t(railIndex)].Get();
}

}  // namespace

SceneTraveler::SceneTraveler(MapPiece* piece) : p_mapPiece(piece) {
  const Track* track = piece ? piece->track() : nullptr;
  if (!track) return;
  for (const auto& path : track->m_paths)
    if (path) p_trackTraveler = TrackTraveler(path.Get());
}

SceneTraveler::SceneTraveler(MapPiece* piece, int railIndex)
    : p_mapPiece(piece), p_trackTraveler(RailOf(piece, railIndex)) {}

SceneTraveler::SceneTraveler(MapPiece* piece, int railIndex, int curve, float t)
    : p_mapPiece(piece), p_trackTraveler(RailOf(piece, railIndex), curve, t) {}

Vector3 SceneTraveler::position() const {
  if (!p_mapPiece) return localPosition();
  return p_mapPiece->position() + p_mapPiece->rotation() * localPosition();
}

Vector3 SceneTraveler::tangent() const {
  if (!p_mapPiece) return localTangent();
  return p_mapPiece->rotation() * localTangent();
}

Vector3 SceneTraveler::tangentNormalized() const {
  const Vector3 local = p_trackTraveler.tangentNormalized();
  return p_mapPiece ? p_mapPiece->rotation() * local : local;
}

Quaternion SceneTraveler::rotation() const {
  return Quaternion::LookRotation(tangent(), Vector3::Up());
}

Quaternion SceneTraveler::cameraRotation() const {
  const Track* track = p_mapPiece ? p_mapPiece->track() : nullptr;
  if (track && track->fixedCameraDirection) return kHalfTurn * p_mapPiece->rotation();
  return rotation();
}

Vector3 SceneTraveler::localScanTangent() const {
  const Track* track = p_mapPiece ? p_mapPiece->track() : nullptr;
  if (track && track->fixedScanDirection) return Vector3::Back();
  return localTangent();
}

bool SceneTraveler::p_CrossExit() {
  const Track* track = p_mapPiece->track();
  if (!track) return false;
  // Entry i of the successors is the piece at exit i; a piece never has more
  // successors than exits unless it was placed at an exit it lacks.
  const int exits = std::min(p_mapPiece->numExits(), int(track->m_exits.size()));
  const Vector3 end = p_trackTraveler.endPoint();
  for (int i = 0; i < exits; ++i) {
    const Exit& exit = track->m_exits[size_t(i)];
    const Vector3 q = Quaternion::Inverse(exit.m_rotation) * (end - exit.m_position);
    MapPiece* next = p_mapPiece->GetNext(i);
    const Track* nextTrack = next ? next->track() : nullptr;
    if (!nextTrack) continue;
    for (const auto& path : nextTrack->m_paths) {
      if (!path || (path->m_startPoint - q).SqrMagnitude() >= kRailMatchSqr) continue;
      p_mapPiece = next;
      p_trackTraveler = TrackTraveler(path.Get());
      return true;
    }
  }
  return false;
}

float SceneTraveler::Advance(float distance) {
  // Off the track there are no exits to search: nothing moves.
  if (!p_mapPiece) return distance;
  float leftover = p_trackTraveler.Advance(distance);
  while (leftover > 0) {
    if (!p_CrossExit()) {
      p_mapPiece = nullptr;
      return leftover;
    }
    leftover = p_trackTraveler.Advance(leftover);
  }
  return 0;
}

float SceneTraveler::p_DistanceTo(SceneTraveler self, const SceneTraveler& target,
                                  float maxDistance) {
  if (!self.p_mapPiece) return kNaN;
  const float start = self.p_trackTraveler.curveDistance();
  float sum = 0;
  for (;;) {
    if (self.p_mapPiece == target.p_mapPiece &&
        self.p_trackTraveler.SameCurve(target.p_trackTraveler)) {
      const float d = sum + target.p_trackTraveler.curveDistance() - start;
      return d < 0 ? kNaN : d;
    }
    // Whole curves count against the bound, from the start of the first.
    sum += self.p_trackTraveler.curveLength();
    if (sum > maxDistance) return kNaN;
    if (!self.p_trackTraveler.JumpToNextCurve()) continue;
    if (self.p_mapPiece == target.p_mapPiece) return kNaN;  // on another rail of this piece
    if (!self.p_CrossExit()) return kNaN;
  }
}

float SceneTraveler::DistanceTo(const SceneTraveler& target, float maxDistance) const {
  return p_DistanceTo(*this, target, maxDistance);
}

float SceneTraveler::DistanceBetween(const SceneTraveler& target, float maxDistance) const {
  const float forward = p_DistanceTo(*this, target, maxDistance);
  if (!std::isnan(forward)) return forward;
  return -p_DistanceTo(target, *this, std::numeric_limits<float>::max());
}

bool SceneTraveler::p_SameCurve(const SceneTraveler& other) const {
  return p_mapPiece == other.p_mapPiece && p_trackTraveler.SameCurve(other.p_trackTraveler);
}

bool SceneTraveler::OnSameTrack(const SceneTraveler& other) const {
  return GetTrackIndex() == other.GetTrackIndex();
}

int SceneTraveler::GetTrackIndex() const {
  return p_mapPiece ? p_mapPiece->GetTrackIndex(p_trackTraveler.Path()) : -1;
}

SceneTraveler SceneTraveler::ProjectOntoPrimaryCurve() const {
  ps_ScanResults.clear();
  // Room for one result per rail of any shipped track, so the list does not
  // grow in the middle of a drive when a piece with more rails comes.
  if (ps_ScanResults.capacity() < 8) ps_ScanResults.reserve(8);
  if (p_mapPiece)
    p_mapPiece->ScanPlaneIntersectionPoints(localPosition(), localScanTangent(), ps_ScanResults);
  const SceneTraveler* chosen = PrimaryAmong(ps_ScanResults);
  return chosen ? *chosen : *this;
}

const SceneTraveler* SceneTraveler::PrimaryAmong(const std::vector<SceneTraveler>& results) {
  // Rails 1 and 3 are the primary ones. Results come in rail order, so the
  // lower-index clause never replaces a candidate.
  const SceneTraveler* chosen = nullptr;
  int chosenIndex = -1;
  for (const SceneTraveler& result : results) {
    const int index = result.GetTrackIndex();
    if (index == -1) continue;
    if (!chosen) {
      chosen = &result;
      chosenIndex = index;
    } else if (index == 1 || index == 3) {
      chosen = &result;
      break;
    } else if (index < chosenIndex) {
      chosen = &result;
      chosenIndex = index;
    }
  }
  return chosen;
}
