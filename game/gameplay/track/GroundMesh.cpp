/*
 * Builds a coloured ground strip and the props beside it from one rail. The rail is sampled into
 * points, each point gets a sideways direction, and both shape a single MeshData that is handed
 * over at the end. A rail that is missing or gives fewer than two points leaves that data empty.
 */
#include "game/gameplay/track/GroundMesh.h"

#include <initializer_list>
#include <utility>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"
#include "game/gameplay/track/RailSamples.h"

using engine::Vector3;

void GroundMesh::Fields(engine::FieldVisitor& v) {
  v.Field("m_path", m_path);
  v.Field("m_color", m_color);
  v.Field("m_props", m_props);
}

void GroundMesh::Build() {
  engine::MeshData data;
  const std::vector<Vector3> points =
      m_path ? SampleRail(*m_path, kSampleStep) : std::vector<Vector3>();
  bool propsBuilt = true;
  if (points.size() >= 2) {
    const std::vector<RailFrame> frames = RailFrames(points);
    std::vector<Vector3> left, right;
    left.reserve(points.size());
    right.reserve(points.size());
    const Vector3 down = Vector3::Up() * -kDepth;
    for (size_t i = 0; i < points.size(); ++i) {
      left.push_back(points[i] - frames[i].side * kHalfWidth + down);
      right.push_back(points[i] + frames[i].side * kHalfWidth + down);
    }
    engine::MeshBuilder ground(data);
    ground.Reserve(4 * (points.size() - 1), 6 * (points.size() - 1));
    ground.Strip(left, right, Vector3::Up(), m_color);
    // Props start half a step in, with marks at 8, 24 and 40 metres. Each pair stands at the first
    // sampled point at or past its mark, so the spacing is only as fine as the samples.
    float travelled = 0, nextProp = kPropStep / 2;
    for (size_t i = 0; i < points.size() && !m_props.empty(); ++i) {
      if (i > 0) travelled += Vector3::Distance(points[i - 1], points[i]);
      if (travelled < nextProp) continue;
      nextProp += kPropStep;
      for (float sign : {-1.0f, 1.0f})
        propsBuilt &=
            engine::AppendShapes(data, m_props, points[i] + frames[i].side * (sign * kPropOffset));
    }
  }
  if (!propsBuilt)
    engine::Log::Error(
        "GroundMesh " + Name() +
        ": a prop shape that is not a box or a cylinder along x, y or z is left out");
  SetData(std::move(data));
}

ENGINE_REGISTER(GroundMesh);
