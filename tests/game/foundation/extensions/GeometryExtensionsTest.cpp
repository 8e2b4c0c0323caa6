/*
 * Checks geometry and curve helpers against values worked out by hand: boxes, planes, rotations,
 * signed angles and animation curves. Most tests are pure calculations. The scene tests build
 * objects in the fixture's engine, ask for the box around their meshes or colliders, and also read
 * the captured log, because an unusable mesh filter is reported there and left out of the box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/foundation/extensions/AnimationCurveExtensions.h"
#include "game/foundation/extensions/BoundsExtensions.h"
#include "game/foundation/extensions/RotationExtensions.h"
#include "game/foundation/extensions/SceneObject_Bounds.h"
#include "tests/engine/EngineTest.h"

namespace {

using engine::AnimationCurve;
using engine::Bounds;
using engine::Keyframe;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

// Serves two purposes below: negated, it marks a box with nothing in it; as a tangent, it marks a
// stepped curve segment.
constexpr float kInf = std::numeric_limits<float>::infinity();

void ExpectNear(Vector3 got, Vector3 want, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST(BoundsExtensions, CornersRunXThenYThenZ) {
  // The box is given by centre and size, so the corners lie at half of 2, 4 and 6. The bits of the
  // index choose the signs, x lowest: index 5 is binary 101, giving +x, -y, +z.
  const auto corners = Bounds_ToPoints::ToPoints(Bounds({0, 0, 0}, {2, 4, 6}));
  const Vector3 want[] = {{-1, -2, -3}, {1, -2, -3}, {-1, 2, -3}, {1, 2, -3},
                          {-1, -2, 3},  {1, -2, 3},  {-1, 2, 3},  {1, 2, 3}};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(corners[size_t(i)], want[i]) << i;
}

TEST(BoundsExtensions, RotateTransformAndScale) {
  const Bounds cube({3, 1, 2}, {1, 1, 1});
  const Bounds turned =
      Bounds_Rotate::Rotate(cube, Quaternion::AngleAxis(45, Vector3::Up()), cube.Center());
  // The result is the axis-aligned box around the turned cube: 0.5 * cos 45 + 0.5 * sin 45 =
  // 0.70711 on x and z, while y lies along the axis and stays 0.5.
  ExpectNear(turned.Extents(), {0.70711f, 0.5f, 0.70711f});
  ExpectNear(turned.Center(), cube.Center());

  // Affine: a projection row would change nothing.
  Matrix4x4 m = Matrix4x4::TRS({1, 0, 0}, Quaternion::Identity(), {2, 3, 4});
  // With a perspective divide, the centre at x = 3 would be divided by 5 * 3 + 1 = 16; the
  // expected values show that this row is ignored.
  m(3, 0) = 5;
  const Bounds moved = Bounds_Rotate::Tranform(cube, m);
  // Scale comes before translation: x is 3 * 2 + 1 = 7, y is 1 * 3 and z is 2 * 4.
  ExpectNear(moved.Center(), {7, 3, 8});
  ExpectNear(moved.Extents(), {1, 1.5f, 2});

  // The last argument is the fixed point of the scaling, so the minimum corner stays put while the
  // half size grows from 0.5 to 1.
  const Bounds doubled = Bounds_ToPoints::Scale(cube, {2, 2, 2}, cube.Min());
  ExpectNear(doubled.Min(), cube.Min());
  ExpectNear(doubled.Extents(), {1, 1, 1});
  // A negative scale keeps its negative extent.
  const Bounds flipped = Bounds_ToPoints::Scale(cube, {-1, 1, 1}, {0, 0, 0});
  ExpectNear(flipped.Center(), {-3, 1, 2});
  ExpectNear(flipped.Extents(), {-0.5f, 0.5f, 0.5f});
}

TEST(BoundsExtensions, SameSideAndIntersection) {
  const engine::Plane ground(Vector3::Up(), 0.0f);
  // No points, or a single one, cannot disagree, so the answer is true.
  EXPECT_TRUE(Plane_SameSideArray::SameSide(ground, {}));
  const Vector3 one[] = {{0, -5, 0}};
  EXPECT_TRUE(Plane_SameSideArray::SameSide(ground, one));
  // Distance 0 counts as the negative side, so a point on the plane agrees with one below it but
  // not with one above it.
  const Vector3 onPlaneAndBelow[] = {{0, 0, 0}, {1, -1, 0}};
  EXPECT_TRUE(Plane_SameSideArray::SameSide(ground, onPlaneAndBelow));
  const Vector3 aboveAndOnPlane[] = {{0, 1, 0}, {1, 1, 0}, {2, 0, 0}};
  EXPECT_FALSE(Plane_SameSideArray::SameSide(ground, aboveAndOnPlane));

  // One face on the plane: it counts with the negative side.
  EXPECT_TRUE(Plane_IntersectsBounds::IntersectsBounds(ground, Bounds({0, 0.5f, 0}, {1, 1, 1})));
  // This box spans y from -1 to 0, so all its corners count as negative. Touching from below is
  // therefore no intersection, although touching from above is.
  EXPECT_FALSE(Plane_IntersectsBounds::IntersectsBounds(ground, Bounds({0, -0.5f, 0}, {1, 1, 1})));
  EXPECT_TRUE(Plane_IntersectsBounds::IntersectsBounds(ground, Bounds({0, 0, 0}, {1, 1, 1})));
  EXPECT_FALSE(Plane_IntersectsBounds::IntersectsBounds(ground, Bounds({0, 3, 0}, {1, 1, 1})));
}

// Gives the tests one shared cube mesh, 2 units wide and centred on the origin, so each mesh
// object reaches 1 unit from its position.
class SceneBoundsTest : public engine::testing::EngineTest {
 protected:
  SceneBoundsTest() { mesh.SetLocalBounds(Bounds({0, 0, 0}, {2, 2, 2})); }

  engine::SceneObject& MeshObject(const char* name, Vector3 at, engine::Transform* parent,
                                  bool withRenderer = true) {
    auto& o = engine.CreateObject(name, parent);
    o.GetTransform().SetPosition(at);
    o.AddComponent<engine::MeshFilter>().SetMesh(&mesh);
    // The renderer is optional because bounds gathered from an object skip a mesh filter that has
    // none.
    if (withRenderer) o.AddComponent<engine::MeshRenderer>();
    return o;
  }
  engine::Mesh mesh{"cube"};
};

TEST_F(SceneBoundsTest, MeshBoundsOfNothingIsMinusInfinity) {
  // An empty list gives minus infinity in both centre and extents, which a caller can tell apart
  // from a real box of size zero. It is not an error, so nothing is logged.
  const CenterExtents none = SceneObject_Bounds::MeshBounds({}, Matrix4x4::Identity());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(none.center[i], -kInf);
    EXPECT_EQ(none.extents[i], -kInf);
  }
  EXPECT_TRUE(lines.empty());

  auto& bare = engine.CreateObject("bare");
  // This filter has no mesh: the result is the same as for an empty list, but one error naming the
  // object is logged.
  engine::MeshFilter* filters[] = {&bare.AddComponent<engine::MeshFilter>()};
  const CenterExtents missing = SceneObject_Bounds::MeshBounds(filters, Matrix4x4::Identity());
  EXPECT_EQ(missing.center.x, -kInf);
  EXPECT_EQ(missing.extents.y, -kInf);
  // This check must stop the test on failure, because the next lines read the first entry.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].type, engine::LogType::Error);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(lines[0].text.rfind("Mesh Filter:bare", 0), 0u);
}

TEST_F(SceneBoundsTest, MeshAndColliderBoundsInAGivenSpace) {
  auto& a = MeshObject("a", {10, 0, 0}, nullptr);
  auto& bare = engine.CreateObject("bare");
  engine::MeshFilter* filters[] = {a.GetComponent<engine::MeshFilter>(),
                                   &bare.AddComponent<engine::MeshFilter>()};
  // The matrix maps world space to the wanted space: the cube at x = 10 moves back to the origin.
  // The filter without a mesh is logged and does not spoil the box.
  const Matrix4x4 toLocal = Matrix4x4::Translate({-10, 0, 0});
  const CenterExtents box = SceneObject_Bounds::MeshBounds(filters, toLocal);
  ExpectNear(box.center, {0, 0, 0});
  ExpectNear(box.extents, {1, 1, 1});
  EXPECT_EQ(CountLines(engine::LogType::Error, "Mesh Filter:bare"), 1);
  const Bounds asBounds = box;
  ExpectNear(asBounds.Max(), {1, 1, 1});

  auto& c = engine.CreateObject("c");
  c.GetTransform().SetPosition({0, 5, 0});
  auto& collider = c.AddComponent<engine::BoxCollider>();
  // The collider's own offset adds to the object's position, (1, 0, 0) + (0, 5, 0) = (1, 5, 0),
  // and its size is halved into extents.
  collider.SetCenter({1, 0, 0});
  collider.SetSize({2, 4, 6});
  engine::BoxCollider* colliders[] = {&collider};
  const CenterExtents cbox = SceneObject_Bounds::ColliderBounds(colliders, Matrix4x4::Identity());
  ExpectNear(cbox.center, {1, 5, 0});
  ExpectNear(cbox.extents, {1, 2, 3});
}

TEST_F(SceneBoundsTest, BoundsAroundAnObjectsMeshesAndColliders) {
  auto& root = engine.CreateObject("root");
  // Unlike the list forms, the object form answers a default box, not minus infinity, when no kind
  // is chosen or nothing is found.
  EXPECT_EQ(SceneObject_Bounds::Bounds(root, EncapsulateFlags{0}, true), Bounds());
  EXPECT_EQ(SceneObject_Bounds::Bounds(
                root, EncapsulateFlags::MeshFilters | EncapsulateFlags::Colliders, true),
            Bounds());

  // The root's offset of 100 must not show in the results: the boxes below follow from the numbers
  // given to the children, such as 4 - 1 = 3 and 4 + 1 = 5 for the mesh.
  root.GetTransform().SetPosition({100, 0, 0});
  MeshObject("mesh", {4, 0, 0}, &root.GetTransform());
  auto& ball = engine.CreateObject("ball", &root.GetTransform());
  ball.GetTransform().SetPosition({0, 0, 10});
  ball.AddComponent<engine::SphereCollider>();
  auto& hidden = MeshObject("hidden", {-20, 0, 0}, &root.GetTransform());
  hidden.SetActive(false);
  MeshObject("no renderer", {50, 50, 50}, &root.GetTransform(), false);

  const Bounds meshes = SceneObject_Bounds::Bounds(root, EncapsulateFlags::MeshFilters, false);
  ExpectNear(meshes.Min(), {3, -1, -1});
  ExpectNear(meshes.Max(), {5, 1, 1});
  // Counted right after the first call, since the later mesh queries meet the same object again.
  EXPECT_EQ(CountLines(engine::LogType::Error, "no renderer"), 1);

  const Bounds all = SceneObject_Bounds::Bounds(
      root, EncapsulateFlags::MeshFilters | EncapsulateFlags::Colliders, false);
  // The sphere reaches 0.5 around (0, 0, 10), so it sets the minimum x and the maximum z; the mesh
  // still sets the other limits.
  ExpectNear(all.Min(), {-0.5f, -1, -1});
  ExpectNear(all.Max(), {5, 1, 10.5f});

  // The last argument admits inactive objects: the hidden cube at x = -20 pulls the minimum to
  // -21. The object without a renderer at 50 stays out even so.
  const Bounds withHidden = SceneObject_Bounds::Bounds(root, EncapsulateFlags::MeshFilters, true);
  ExpectNear(withHidden.Min(), {-21, -1, -1});
  ExpectNear(withHidden.Max(), {5, 1, 1});

  const Bounds colliders = SceneObject_Bounds::Bounds(root, EncapsulateFlags::Colliders, false);
  EXPECT_NEAR(colliders.Center().z, 10.0f, 1e-4f);
  // The mesh begins at x = 3, so a maximum below 1 shows that only the collider was measured.
  EXPECT_LT(colliders.Max().x, 1.0f);
}

TEST(RotationExtensions, GetRotationRoundTripsThroughEveryBranch) {
  struct Case {
    const char* name;
    Quaternion q;
  };
  // A rotation matrix has trace 1 + 2 * cos(angle). At 170 degrees that is about -0.97, so the
  // trace cannot be used and the largest diagonal entry, set by the dominant axis, picks the
  // branch. At 180 degrees w is 0, the extreme case.
  const Case cases[] = {
      {"trace positive", Quaternion::Euler(10, 20, 30)},
      {"x largest", Quaternion::AngleAxis(170, {1, 0.1f, 0})},
      {"y largest", Quaternion::AngleAxis(170, {0.1f, 1, 0})},
      {"z largest", Quaternion::AngleAxis(170, {0, 0.1f, 1})},
      {"half turn about x", Quaternion::AngleAxis(180, Vector3::Right())},
      {"half turn about z", Quaternion::AngleAxis(180, Vector3::Forward())},
  };
  for (const Case& c : cases) {
    const Quaternion got = Matrix44_GetRotation::GetRotation(Matrix4x4::Rotate(c.q));
    EXPECT_TRUE(got == c.q) << c.name << ": " << got.x << " " << got.y << " " << got.z << " "
                            << got.w;
  }
  // Not normalised: a uniform scale shows in the length.
  const Quaternion scaled = Matrix44_GetRotation::GetRotation(Matrix4x4::Scale({4, 4, 4}));
  // The diagonal sums to 12, so w is sqrt(12 + 1) / 2, about 1.80, where a unit quaternion could
  // not exceed 1.
  EXPECT_NEAR(scaled.w, std::sqrt(13.0f) / 2, 1e-5f);
}

TEST(RotationExtensions, MirrorsAndSignedAngles) {
  // Four different values, so that a swapped component would show. A mirror negates the component
  // along the plane's normal; for the XY and YZ planes the sign of w is checked as well.
  const Quaternion q(0.1f, 0.2f, 0.3f, 0.9f);
  const Quaternion xy = QuaternionExtenstions::MirrorXYPlane(q);
  const Quaternion yz = QuaternionExtenstions::MirrorYZPlane(q);
  const Quaternion xz = QuaternionExtenstions::MirrorXZPlane(q);
  EXPECT_EQ(xy.z, -0.3f);
  EXPECT_EQ(xy.w, -0.9f);
  EXPECT_EQ(yz.x, -0.1f);
  EXPECT_EQ(yz.w, -0.9f);
  EXPECT_EQ(xz.y, -0.2f);
  EXPECT_EQ(xz.x, 0.1f);

  EXPECT_NEAR(Vector3Utilities::SignedAngle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90.0f, 1e-4f);
  // Swapping the vectors flips the sign, and the length of the axis has no effect.
  EXPECT_NEAR(Vector3Utilities::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 5, 0}), 90.0f, 1e-4f);
  // A zero vector has no direction; the expected angle is 0, not NaN.
  EXPECT_EQ(Vector3Utilities::SignedAngle({}, {}, {0, 1, 0}), 0.0f);
  EXPECT_EQ(Vector3Utilities::SignedAngle({1, 0, 0}, {}, {0, 1, 0}), 0.0f);
  // Opposite vectors have a zero cross product, which gives no sign, so the positive half turn is
  // expected.
  EXPECT_NEAR(Vector3Utilities::SignedAngle({1, 0, 0}, {-2, 0, 0}, {0, 1, 0}), 180.0f, 1e-3f);
}

TEST(AnimationCurveExtensions, BarCharts) {
  const AnimationCurve source({{0, 5}, {1, 7}});
  struct Case {
    float width;
    std::vector<std::pair<float, float>> handed;
  };
  // Each key becomes a bar centred on its time: at width 0.5, key 0 opens at -0.25 and drops to 0
  // at 0.25. At width 1 the first bar ends where the second starts, so that drop is left out. The
  // last entry is a zero 0.01 before the first bar, which keeps the curve at 0 to its left.
  const Case cases[] = {
      {0.5f, {{-0.25f, 5}, {0.25f, 0}, {0.75f, 7}, {1.25f, 0}, {-0.26f, 0}}},
      {1.0f, {{-0.5f, 5}, {0.5f, 7}, {1.5f, 0}, {-0.51f, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const std::vector<Keyframe> keys = AnimationCurveExtensions::BarChartKeys(source, c.width);
    ASSERT_EQ(keys.size(), c.handed.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      EXPECT_NEAR(keys[i].time, c.handed[i].first, 1e-6f) << i;
      EXPECT_EQ(keys[i].value, c.handed[i].second) << i;
      // The infinite tangent makes each segment hold its left key's value instead of sloping to
      // the next, which gives the bars upright sides.
      EXPECT_EQ(keys[i].inTangent, kInf);
      EXPECT_EQ(keys[i].outTangent, 0.0f);
    }
    // The built curve is sorted by time: the closing key comes first.
    const AnimationCurve bars = AnimationCurveExtensions::CreateBarChart(source, c.width);
    ASSERT_EQ(bars.Length(), int(keys.size()));
    EXPECT_EQ(bars[0].time, keys.back().time);
    EXPECT_EQ(bars[1].time, keys.front().time);
    // 0.1 lies inside the first bar at both widths, so the held value is exactly 5.
    EXPECT_EQ(bars.Evaluate(0.1f), 5.0f);
  }
  // A source without keys gives no keys at all, not even the leading zero.
  EXPECT_EQ(AnimationCurveExtensions::CreateBarChart(AnimationCurve(), 1).Length(), 0);
}

TEST(AnimationCurveExtensions, OffsetMirrorSmoothAndArea) {
  // Keys are time, value, in tangent, out tangent. The infinite one and the two wrap modes are
  // there to show what each helper keeps.
  AnimationCurve curve({{0, 1, 0.5f, kInf}, {2, 3, -2, 4}});
  curve.preWrapMode = engine::WrapMode::Loop;
  curve.postWrapMode = engine::WrapMode::PingPong;

  const AnimationCurve moved = AnimationCurveExtensions::Offset(curve, 1, -1);
  EXPECT_EQ(moved[1].time, 3.0f);
  EXPECT_EQ(moved[1].value, 2.0f);
  EXPECT_EQ(moved[0].outTangent, kInf);
  // Offset does not carry the wrap modes over, whereas MirrorY below does.
  EXPECT_EQ(moved.preWrapMode, engine::WrapMode::Default);

  const AnimationCurve mirrored = AnimationCurveExtensions::MirrorY(curve);
  EXPECT_EQ(mirrored[0].value, -1.0f);
  EXPECT_EQ(mirrored[0].inTangent, -0.5f);
  // Finite tangents change sign with the values, but the infinite one stays positive and keeps
  // marking a step.
  EXPECT_EQ(mirrored[0].outTangent, kInf);
  EXPECT_EQ(mirrored[1].outTangent, -4.0f);
  EXPECT_EQ(mirrored.postWrapMode, engine::WrapMode::PingPong);

  AnimationCurve smooth({{0, 0}, {1, 2}, {3, 2}});
  AnimationCurveExtensions::SmoothAllTangents(smooth);
  EXPECT_EQ(smooth[0].outTangent, 2.0f);
  // The segment slopes are 2 and 0, and the middle key takes their plain average, 1. A slope from
  // first to last key would give 2/3. The end keys take the slope of their only segment.
  EXPECT_EQ(smooth[1].inTangent, 1.0f);
  EXPECT_EQ(smooth[2].inTangent, 0.0f);

  const AnimationCurve two = AnimationCurve::Constant(-10, 10, 2);
  // A constant 2 over a width of 3 must give 6 for odd and even sample counts alike; a count of 0
  // gives 0.
  for (int n = 1; n <= 16; ++n)
    EXPECT_NEAR(AnimationCurveExtensions::AreaUnderCurve(two, 0, 3, n), 6.0f, 1e-5f) << n;
  EXPECT_EQ(AnimationCurveExtensions::AreaUnderCurve(two, 0, 3, 0), 0.0f);
  const AnimationCurve ramp = AnimationCurve::Linear(0, 0, 1, 1);
  // The tolerance is tight on purpose: four slices measured at their left edges would give 0.375,
  // far from 0.5.
  EXPECT_NEAR(AnimationCurveExtensions::AreaUnderCurve(ramp, 0, 1, 4), 0.5f, 1e-3f);
}

}  // namespace
