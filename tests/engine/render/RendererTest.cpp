// Renderer materials and bounds, particle playback and line points.

#include "engine/render/Renderer.h"

#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

using RendererTest = EngineTest;

TEST_F(RendererTest, OwnMaterialIsCopiedOnceAndSettingReplacesIt) {
  // Two renderers start on one material, so a change that leaked out of the copy would show up in
  // shared or through b.
  Material shared("stone"), other("glass");
  shared.SetColor(Color::Red());
  auto& a = engine.CreateObject("a").AddComponent<MeshRenderer>();
  auto& b = engine.CreateObject("b").AddComponent<MeshRenderer>();
  a.SetSharedMaterial(&shared);
  b.SetSharedMaterial(&shared);

  // The first call makes the copy, with the name and colour of the shared material. From then on
  // both GetMaterial and SharedMaterial return that same copy for this renderer.
  Material* own = a.GetMaterial();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, &shared);
  EXPECT_EQ(own->Name(), "stone");
  EXPECT_EQ(own->GetColor(), Color::Red());
  own->SetColor(Color::Blue());
  EXPECT_EQ(shared.GetColor(), Color::Red());
  EXPECT_EQ(a.GetMaterial(), own);
  EXPECT_EQ(a.SharedMaterial(), own);
  EXPECT_EQ(b.SharedMaterial(), &shared);

  // The Ref does not keep the copy alive. It turns false once SetMaterial puts another material in
  // its place, which shows that the renderer destroys its own copy.
  Ref<Material> ownRef(own);
  a.SetMaterial(&other);
  EXPECT_FALSE(ownRef);
  EXPECT_EQ(a.SharedMaterial(), &other);
  EXPECT_FALSE(a.HasOwnMaterial());

  auto& bare = engine.CreateObject("bare").AddComponent<MeshRenderer>();
  // With no material assigned there is nothing to copy, so the result is null and not a blank
  // material.
  EXPECT_EQ(bare.GetMaterial(), nullptr);
}

// A transform and the world bounds it must give. The mesh box is the same for each row, so center
// and size follow from position, euler and scale alone.
struct BoundsCase {
  const char* name;
  Vector3 position;
  Vector3 euler;
  Vector3 scale;
  Vector3 center;
  Vector3 size;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// place of the struct's raw bytes.
void PrintTo(const BoundsCase& c, std::ostream* os) {
  *os << c.name;
}

class RendererBounds : public EngineTest, public ::testing::WithParamInterface<BoundsCase> {};

// A mesh box centred at (0, 1, 0) with size (2, 2, 4).
TEST_P(RendererBounds, WorldBoundsFollowTheTransform) {
  const BoundsCase& c = GetParam();
  Mesh mesh("box");
  mesh.SetLocalBounds(Bounds({0, 1, 0}, {2, 2, 4}));
  auto& o = engine.CreateObject("o");
  o.GetTransform().SetLocalPosition(c.position);
  o.GetTransform().SetLocalEulerAngles(c.euler);
  o.GetTransform().SetLocalScale(c.scale);
  o.AddComponent<MeshFilter>().SetMesh(&mesh);
  // The child keeps its default local transform, so it ends up with the parent's world transform
  // and one expected result serves both renderers.
  auto& skinned = engine.CreateObject("s", &o.GetTransform()).AddComponent<SkinnedMeshRenderer>();
  skinned.SetMesh(&mesh);

  // The MeshRenderer takes its mesh from the MeshFilter on the same object, while the skinned
  // renderer was given the mesh directly.
  for (const Renderer* r : {static_cast<Renderer*>(&o.AddComponent<MeshRenderer>()),
                            static_cast<Renderer*>(&skinned)}) {
    const Bounds b = r->WorldBounds();
    EXPECT_NEAR((b.Center() - c.center).Magnitude(), 0, 1e-4f) << r->ClassName();
    EXPECT_NEAR((b.Size() - c.size).Magnitude(), 0, 1e-4f) << r->ClassName();
  }
}

// The expected boxes are aligned to the world axes. A quarter turn about y swaps x and z, so (2,
// 2, 4) becomes (4, 2, 2). Tipping by 90 degrees about z carries the centre from (0, 1, 0) to (-1,
// 0, 0) and keeps the size, because x and y are both 2.
INSTANTIATE_TEST_SUITE_P(
    Transforms, RendererBounds,
    ::testing::Values(
        BoundsCase{"Identity", {}, {}, {1, 1, 1}, {0, 1, 0}, {2, 2, 4}},
        BoundsCase{"MovedAndScaled", {10, 0, 0}, {}, {2, 1, 1}, {10, 1, 0}, {4, 2, 4}},
        BoundsCase{"TurnedQuarter", {0, 0, 5}, {0, 90, 0}, {1, 1, 1}, {0, 1, 5}, {4, 2, 2}},
        BoundsCase{"TippedOver", {}, {0, 0, 90}, {1, 1, 1}, {-1, 0, 0}, {2, 2, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, RendererWithoutMeshIsAPoint) {
  auto& o = engine.CreateObject("o");
  o.GetTransform().SetPosition({1, 2, 3});
  const Bounds b = o.AddComponent<MeshRenderer>().WorldBounds();
  EXPECT_EQ(b.Center(), (Vector3{1, 2, 3}));
  EXPECT_EQ(b.Size(), Vector3::Zero());
}

TEST_F(RendererTest, ParticlesPlayOnFirstWakeAndKeepTheirStateAcrossSwitching) {
  // Created inactive, so that adding the component does not wake it yet.
  auto& o = engine.CreateObject("fx", nullptr, false);
  auto& fx = o.AddComponent<ParticleSystem>();
  EXPECT_FALSE(fx.IsPlaying());  // not woken yet
  o.SetActive(true);
  EXPECT_TRUE(fx.IsPlaying());

  fx.Emit(5);
  // Stop ends the playback but leaves the 5 particles in place; Clear further down removes them.
  fx.Stop();
  EXPECT_EQ(fx.ParticleCount(), 5);
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_FALSE(fx.IsPlaying());  // not restarted
  fx.Play();
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_TRUE(fx.IsPlaying());

  fx.Emit(-1);
  EXPECT_EQ(fx.ParticleCount(), 5);
  EXPECT_EQ(CountLines(LogType::Warning, "negative"), 1);
  fx.Clear();
  EXPECT_EQ(fx.ParticleCount(), 0);

  auto& quiet = engine.CreateObject("quiet", nullptr, false).AddComponent<ParticleSystem>();
  quiet.SetPlayOnAwake(false);
  quiet.Owner().SetActive(true);
  EXPECT_FALSE(quiet.IsPlaying());
}

TEST_F(RendererTest, LinePositionsOutOfRangeAreRefused) {
  auto& line = engine.CreateObject("line").AddComponent<LineRenderer>();
  line.SetPositionCount(2);
  line.SetPosition(1, {1, 2, 3});
  // A count of 2 allows indices 0 and 1. This write neither grows the line nor touches point 1,
  // and the read at -1 below gives zero. Each of the two logs one error.
  line.SetPosition(2, {9, 9, 9});
  EXPECT_EQ(line.GetPosition(1), (Vector3{1, 2, 3}));
  EXPECT_EQ(line.GetPosition(-1), Vector3::Zero());
  EXPECT_EQ(line.PositionCount(), 2);
  EXPECT_EQ(CountLines(LogType::Error, "out of range"), 2);
}

}  // namespace
}  // namespace engine::testing
