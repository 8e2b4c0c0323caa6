#pragma once
// The ground under a track piece: a strip of the world's ground colour along
// the piece's middle rail, with the world's props standing beside it at even
// steps, built from the rail's curves when the asset loads.
//
//   {"$class": "GroundMesh", "m_path": "Levels/Rails/Desert/straight_1",
//    "m_color": [0.86, 0.72, 0.45, 1],
//    "m_props": [{"m_kind": "cylinder", "m_centre": [0, 1.5, 0], "m_size": [0.7, 3, 0.7],
//                 "m_color": [0.3, 0.6, 0.25, 1], "m_segments": 6}]}
//
// A prop is made of shapes (as a ShapeMesh lists them) placed about its foot.

#include <vector>

#include "engine/render/ShapeMesh.h"
#include "game/gameplay/track/Track.h"

class GroundMesh : public engine::Mesh {
 public:
  static constexpr float kHalfWidth = 14.0f;   // metres of ground either side of the rail
  static constexpr float kDepth = 0.05f;       // the ground's top below the rail's line
  static constexpr float kSampleStep = 4.0f;   // metres between points along a curve
  static constexpr float kPropStep = 16.0f;    // metres between props on each side
  static constexpr float kPropOffset = 11.0f;  // a prop's foot from the rail, sideways

  void Fields(engine::FieldVisitor& v) override;
  void OnLoaded() override { Build(); }
  // Builds the geometry from the rail (again, when it changed).
  void Build();

  engine::Ref<TrackPath> m_path;
  engine::Color32 m_color{128, 128, 128, 255};
  std::vector<engine::MeshShape> m_props;
};
