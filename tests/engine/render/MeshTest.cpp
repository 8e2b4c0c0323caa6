/*
 * Builds meshes in three ways and checks each result: from shapes made in code, from arrays handed
 * to SetData, and from files loaded through Resources::Load. BackFacingTriangles serves both the
 * built shapes and the shape lists, and it needs normals on the mesh because it compares the
 * winding with them. The file tests first write a model below a temporary content root and then
 * load it by its path under Resources, without the extension. Refused input is recognised by the
 * error lines that the engine fixture collects.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/Resources.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/ShapeMesh.h"
#include "tests/engine/EngineTest.h"

namespace engine {
namespace {

class MeshTest : public testing::EngineTest {};

// Every triangle winds so that it faces along its first vertex's normal.
int BackFacingTriangles(const Mesh& mesh) {
  int back = 0;
  auto p = mesh.Positions();
  auto n = mesh.Normals();
  auto idx = mesh.Indices();
  // Stopping at i + 2 < size leaves out an incomplete last triangle and makes an empty index list
  // count as zero.
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const Vector3 facing = Vector3::Cross(p[idx[i + 1]] - p[idx[i]], p[idx[i + 2]] - p[idx[i]]);
    // A dot product of zero also counts as back-facing, so a collapsed triangle, whose cross
    // product is zero, is reported too.
    if (Vector3::Dot(facing, n[idx[i]]) <= 0) ++back;
  }
  return back;
}

struct ShapeCase {
  const char* name;
  std::unique_ptr<Mesh> (*make)();
  // For the ribbon only z is compared, so the zeros for x and y in its row are not checked.
  Vector3 boundsSize;
  // Triangles, not indices: the test multiplies by 3. The cylinder's 32 are 8 segments times 4,
  // which fits two side triangles and one in each cap.
  int triangles;
};

const Vector3 kRibbonPoints[] = {{0, 0, 0}, {0, 0, 5}, {1, 0, 10}};

const ShapeCase kShapes[] = {
    {"box",
     [] {
       return MeshShapes::Box("b", {1, 2, 3});
     },
     {1, 2, 3},
     12},
    {"cylinder", [] { return MeshShapes::Cylinder("c", 0.5f, 2, 8); }, {1, 2, 1}, 32},
    {"plane", [] { return MeshShapes::Plane("p", 4, 6); }, {4, 0, 6}, 2},
    {"ribbon", [] { return MeshShapes::Ribbon("r", kRibbonPoints, 1); }, {0, 0, 10}, 4},
};

TEST_F(MeshTest, ShapesBuiltInCodeHaveBoundsFromTheirDataAndFaceOutward) {
  for (const ShapeCase& c : kShapes) {
    const auto mesh = c.make();
    EXPECT_EQ(mesh->TriangleIndexCount(), c.triangles * 3) << c.name;
    EXPECT_EQ(BackFacingTriangles(*mesh), 0) << c.name;
    ASSERT_EQ(mesh->SubMeshes().size(), 1u) << c.name;
    EXPECT_EQ(mesh->Colors().size(), mesh->Positions().size()) << c.name;
    const Vector3 size = mesh->LocalBounds().Size();
    if (std::string(c.name) != "ribbon") {
      EXPECT_NEAR(size.x, c.boundsSize.x, 1e-4f) << c.name;
      EXPECT_NEAR(size.y, c.boundsSize.y, 1e-4f) << c.name;
    }
    EXPECT_NEAR(size.z, c.boundsSize.z, 0.2f) << c.name;  // a ribbon's bend widens it
  }
  // A single point spans no stretch, so the result is a mesh without triangles instead of a
  // failure.
  EXPECT_EQ(MeshShapes::Ribbon("short", std::span(kRibbonPoints, 1), 1)->TriangleIndexCount(), 0);
}

TEST_F(MeshTest, DataThatPointsPastItselfIsRefusedAndTheOldDataKept) {
  auto mesh = MeshShapes::Plane("p", 1, 1);
  MeshData bad;
  bad.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  // Index 3 is one past the end, since three positions allow only 0 to 2.
  bad.indices = {0, 1, 3};
  EXPECT_FALSE(mesh->SetData(bad));
  // The earlier defect is repaired before the next one is added, so each refusal has just one
  // cause.
  bad.indices = {0, 1, 2};
  bad.normals = {{0, 1, 0}};
  EXPECT_FALSE(mesh->SetData(bad));
  bad.normals.clear();
  bad.subMeshes = {{0, 6}};
  EXPECT_FALSE(mesh->SetData(bad));
  EXPECT_EQ(CountLines(LogType::Error, "Mesh p"), 3);
  EXPECT_EQ(mesh->TriangleIndexCount(), 6);
}

// Gives each test an empty content root on disk and removes it afterwards. The process id keeps
// test processes running side by side apart. Tests within one process share the path, which is why
// the constructor clears it before creating it.
class ObjFileTest : public MeshTest {
 protected:
  ObjFileTest()
      : root_(std::filesystem::temp_directory_path() / ("pelk-obj-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "Resources" / "Models");
    engine.Service<ResourceService>().SetContentRoot(root_);
  }
  ~ObjFileTest() override { std::filesystem::remove_all(root_); }

  void Write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test loads it.
    std::ofstream(root_ / "Resources" / "Models" / name) << text;
  }

  std::filesystem::path root_;
};

// Two quads in two materials, the second without normals; the OBJ names an
// .mtl outside the folder, which is not read.
TEST_F(ObjFileTest, AModelLoadsWithASubMeshAndAColourPerMaterial) {
  Write("crate.obj",
        "mtllib ../../../elsewhere.mtl\n"
        "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nv 0 1 0\nv 1 1 0\n"
        "vn 0 1 0\nvt 0 0\nvt 1 1\n"
        "usemtl Red\nf 1/1/1 4/2/1 3/2/1 2/1/1\n"
        "usemtl Green\nf 1 5 6\n");
  // The library lies beside the model under the model's own name, and the red and green expected
  // below are written here, not in the file that mtllib names.
  Write("crate.mtl", "newmtl Red\nKd 1 0 0\nnewmtl Green\nKd 0 1 0\nd 0.5\n");
  const Ref<Mesh> mesh = Resources::Load<Mesh>("Models/crate");
  ASSERT_TRUE(mesh);
  // The Red quad is split into two triangles and the Green face is one, which makes 6 + 3 = 9
  // indices.
  EXPECT_EQ(mesh->TriangleIndexCount(), 9);
  ASSERT_EQ(mesh->SubMeshes().size(), 2u);
  EXPECT_EQ(mesh->SubMeshes()[0].indexCount, 6);
  EXPECT_EQ(mesh->SubMeshes()[1].indexStart, 6);
  const auto colors = mesh->Colors();
  const auto idx = mesh->Indices();
  EXPECT_EQ(colors[idx[0]], Color32(255, 0, 0, 255));
  // An opacity of 0.5 is 127.5 out of 255 and is rounded up to 128.
  EXPECT_EQ(colors[idx[6]], Color32(0, 255, 0, 128));
  EXPECT_EQ(mesh->LocalBounds().Size(), Vector3(1, 1, 1));
  // The flat face gets its own normal.
  const Vector3 flat = mesh->Normals()[idx[6]];
  EXPECT_NEAR(std::abs(flat.z), 1, 1e-5f);
}

TEST_F(ObjFileTest, AModelThatCannotBeReadLoadsNothingWithAnError) {
  Write("broken.obj", "v 0 0 0\nf 1 2 3\n");
  EXPECT_FALSE(Resources::Load<Mesh>("Models/broken"));
  EXPECT_GE(CountLines(LogType::Error), 1);
}

// Boxes and cylinders listed in a file become closed, outward-facing solids
// with their own colours; the bounds are the shapes' extents.
TEST_F(ObjFileTest, AShapeListLoadsAsItsSolids) {
  struct Case {
    const char* name;
    const char* shape;
    // Vertices of the listed shape alone. A box has 6 faces of 4 corners, 24, and without its
    // bottom 5 * 4 = 20. The cylinders come to 10 for each segment.
    int corners;
    Vector3 centre, size;
  };
  const Case cases[] = {
      {"box",
       R"({"m_kind": "box", "m_centre": [0, 1, 0], "m_size": [2, 1, 3]})",
       24,
       {0, 1, 0},
       {2, 1, 3}},
      {"open box",
       R"({"m_kind": "box", "m_size": [2, 1, 3], "m_openBottom": true})",
       20,
       {},
       {2, 1, 3}},
      {"upright",
       R"({"m_kind": "cylinder", "m_size": [1, 3, 1], "m_segments": 4})",
       40,
       {},
       {1, 3, 1}},
      {"along x",
       R"({"m_kind": "cylinder", "m_centre": [1, 0, 0], "m_size": [0.5, 2, 2],
                      "m_axis": "x", "m_segments": 8})",
       80,
       {1, 0, 0},
       {0.5f, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reference points into the array, so the subtraction gives the row's index and each row
    // gets its own file.
    const std::string file = "solid" + std::to_string(&c - cases);
    Write(file + ".json", std::string(R"({"$class": "ShapeMesh", "m_shapes": [)") + c.shape +
                              R"(, {"m_kind": "box", "m_centre": [0, -10, 0], "m_size": [1, 1, 1],
                                    "m_color": [1, 0, 0, 1]}]})");
    const Ref<Mesh> mesh = Resources::Load<Mesh>("Models/" + file);
    ASSERT_TRUE(dynamic_cast<ShapeMesh*>(mesh.Get()));
    // The listed shape, then a red unit box below it.
    ASSERT_EQ(mesh->VertexCount(), c.corners + 24);
    EXPECT_EQ(BackFacingTriangles(*mesh), 0);
    // Only the listed shape's vertices are gathered, as the bounds of the whole mesh would take in
    // the red box around y = -10.
    Bounds shape = Bounds::Empty();
    for (int i = 0; i < c.corners; ++i) {
      shape.Encapsulate(mesh->Positions()[size_t(i)]);
      EXPECT_EQ(mesh->Colors()[size_t(i)], Color32(255, 255, 255, 255));
    }
    EXPECT_EQ(mesh->Colors()[size_t(c.corners)], Color32(255, 0, 0, 255));
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(shape.Center()[k], c.centre[k], 1e-5f) << k;
      EXPECT_NEAR(shape.Size()[k], c.size[k], 1e-5f) << k;
    }
  }
  EXPECT_TRUE(lines.empty()) << lines.front().text;
}

TEST_F(ObjFileTest, AShapeOfAnUnknownKindIsLeftOutWithAnError) {
  Write("odd.json", R"({"$class": "ShapeMesh", "m_shapes": [
      {"m_kind": "cone", "m_size": [1, 1, 1]},
      {"m_kind": "cylinder", "m_axis": "w", "m_size": [1, 1, 1]},
      {"m_kind": "box", "m_size": [1, 1, 1]}]})");
  const Ref<Mesh> mesh = Resources::Load<Mesh>("Models/odd");
  ASSERT_TRUE(mesh);
  // The cone and the cylinder with the unknown axis are both dropped, which leaves the 24 vertices
  // of the box.
  EXPECT_EQ(mesh->VertexCount(), 24);
  EXPECT_EQ(CountLines(LogType::Error, "ShapeMesh"), 1);
}

}  // namespace
}  // namespace engine
