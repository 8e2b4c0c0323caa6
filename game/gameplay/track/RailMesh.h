#pragma once
// The drawn rails of a track piece: each rail of the piece as two steel rails
// on wooden sleepers, built from the rail's own curves when the asset loads, so
// the model follows the curves the trolley rides.
//
//   {"$class": "RailMesh", "m_paths": ["Levels/Paths/Trainyard/span_0", ...]}
//
// An empty entry is an empty lane and draws nothing.

#include <vector>

#include "engine/render/Mesh.h"
#include "game/gameplay/track/Track.h"

class RailMesh : public engine::Mesh {
 public:
  static constexpr float kGauge = 1.2f;        // metres between a rail's two steel rails
  static constexpr float kSleeperStep = 2.5f;  // metres between sleepers
  static constexpr float kSampleStep = 2.0f;   // metres between points along a curve

  void Fields(engine::FieldVisitor& v) override;
  void OnLoaded() override { Build(); }
  // Builds the geometry from the rails (again, when they changed).
  void Build();

  std::vector<engine::Ref<TrackPath>> m_paths;
};
