/*
 * Turns a list of boxes and cylinders into mesh data. Once the list is loaded, Build has
 * AppendShapes write into a fresh MeshData and hands that to SetData, so building again starts
 * from nothing rather than adding to old geometry. AppendShapes also works alone, on data that
 * already holds other shapes.
 */
#include "engine/render/ShapeMesh.h"

#include <algorithm>
#include <utility>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"

namespace engine {

ENGINE_REGISTER(ShapeMesh);

namespace {

int AxisIndex(const std::string& axis) {
  return axis == "x" ? 0 : axis == "y" ? 1 : axis == "z" ? 2 : -1;
}

}  // namespace

void MeshShape::Fields(FieldVisitor& v) {
  v.Field("m_kind", m_kind);
  v.Field("m_centre", m_centre);
  v.Field("m_size", m_size);
  v.Field("m_color", m_color);
  v.Field("m_axis", m_axis);
  v.Field("m_segments", m_segments);
  v.Field("m_openBottom", m_openBottom);
}

bool AppendShapes(MeshData& data, std::span<const MeshShape> shapes, Vector3 offset) {
  // The first pass only adds up room for the second. Whatever is not a box is counted as a
  // cylinder, so an unknown kind merely reserves too much.
  MeshBuilder out(data);
  size_t corners = 0, indices = 0;
  for (const MeshShape& shape : shapes) {
    const bool box = shape.m_kind == "box";
    const int segments =
        std::clamp(shape.m_segments, MeshBuilder::kFewestSegments, MeshBuilder::kMostSegments);
    corners += box ? MeshBuilder::kBoxCorners : MeshBuilder::CylinderCorners(segments);
    indices += box ? MeshBuilder::kBoxIndices : MeshBuilder::CylinderIndices(segments);
  }
  out.Reserve(corners, indices);
  bool all = true;
  for (const MeshShape& shape : shapes) {
    const Vector3 centre = offset + shape.m_centre;
    const int axis = AxisIndex(shape.m_axis);
    if (shape.m_kind == "box") {
      out.Box(centre, MeshBuilder::kWorldAxes, shape.m_size, shape.m_color, !shape.m_openBottom);
    } else if (shape.m_kind == "cylinder" && axis >= 0) {
      // The diameter comes from the axis after the cylinder's own, wrapping round: for z (2) that
      // is (2 + 1) % 3 = 0, so an x size of 0.9 gives radius 0.45. The third extent is not read.
      const float across = shape.m_size[(axis + 1) % 3];
      out.Cylinder(centre, across / 2, shape.m_size[axis], axis, shape.m_segments, shape.m_color);
    } else {
      all = false;
    }
  }
  return all;
}

void ShapeMesh::Fields(FieldVisitor& v) {
  v.Field("m_shapes", m_shapes);
}

void ShapeMesh::Build() {
  MeshData data;
  if (!AppendShapes(data, m_shapes))
    Log::Error("ShapeMesh " + Name() +
                   ": a shape that is not a box or a cylinder along x, y or z is left out",
               Ref<Object>(this));
  SetData(std::move(data));
}

}  // namespace engine
