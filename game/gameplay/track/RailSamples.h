#pragma once
// Points along a rail's curves, for the models built from a piece's rails
// when they load (RailMesh, GroundMesh).

#include <span>
#include <vector>

#include "engine/math/Vector.h"

class TrackPath;

// Points along the rail's curves about step metres apart (at least two per curve).
std::vector<engine::Vector3> SampleRail(const TrackPath& path, float step);

// Per point of a sampled rail: the direction along it, and the side (right)
// direction level with the ground.
struct RailFrame {
  engine::Vector3 forward;
  engine::Vector3 side;
};
std::vector<RailFrame> RailFrames(std::span<const engine::Vector3> points);
