// Map pieces: placing at exits, re-anchoring, links, model instancing with
// signposts, marker walls and decks, objects handed back to their pools, and
// lazy instancing by range.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/InstancePool.h"
#include "engine/content/JsonContent.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "game/gameplay/map/MapPiece.h"
#include "game/gameplay/objects/PelkObjectPool.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "tests/game/gameplay/traveller/TravelTestUtil.h"

namespace {

using engine::LogType;
using engine::Quaternion;
using engine::Vector3;

// Expected positions below are rounded to five decimals and pass through rotations in float, so
// they are compared within a thousandth of a unit instead of exactly.
constexpr float kEps = 1e-3f;

float Gap(const Vector3& a, const Vector3& b) {
  return (a - b).Magnitude();
}

// Walls come from a real pool of a code-built definition.
class MapPieceTest : public travel::ChainTest {
 protected:
  // The hooks are static, so these lambdas replace whatever MapPiece would otherwise call, and
  // they hold this fixture's address. calls keeps the order in which the hooks ran, and removed
  // keeps the pieces reported as taken out. PopWall hands out real pooled instances, so pool
  // counts can be checked after a piece gives its walls back.
  MapPieceTest() {
    wallDef.SetName("wall");
    wallDef.p_PoolSize = 2;
    // Comes after the name and size, because the pool is built from both.
    wallDef.InitPool();
    MapPieceHooks& hooks = MapPiece::Hooks();
    hooks.ChoseNextScenes = [this] { calls.push_back("ChoseNextScenes"); };
    hooks.PopWall = [this]() -> engine::Ref<PelkObjectRuntime> {
      calls.push_back("PopWall");
      return wallDef.pool()->Pop();
    };
    hooks.OnMapPieceRemoved = [this](MapPiece& piece) { removed.push_back(&piece); };
  }

  // Idle walls are parented here, so a wall whose parent is this object has gone back to its pool.
  engine::SceneObject& group() { return *wallDef.pool()->PoolGroup(); }

  PelkObjectDef wallDef;
  std::vector<std::string> calls;
  std::vector<MapPiece*> removed;
};

// Each piece takes its frame from the exit of the piece before it. A straight is 60 long, so the
// curve starts at z = -60. The curve turns the chain by 20 degrees, and the straights after it
// keep that turn.
TEST_F(MapPieceTest, PiecesSitAtTheirPredecessorsExitsAndReanchorAtTheOrigin) {
  Track* straight = Shipped("Trainyard/straight");
  MapPiece& first = Add(straight);
  MapPiece& curve = Add(Shipped("Trainyard/curve_left"), &first);
  MapPiece& turned = Add(straight, &curve);
  MapPiece& last = Add(straight, &turned);
  const Quaternion turn = Quaternion::AngleAxis(20, Vector3::Up());
  EXPECT_LT(Gap(curve.position(), {0, 0, -60}), kEps);
  EXPECT_LT(Gap(turned.position(), {-9.04611f, 0, -111.30302f}), kEps);
  EXPECT_LT(Gap(last.position(), {-29.56732f, 0, -167.68458f}), kEps);
  EXPECT_LT(Quaternion::Angle(last.rotation(), turn), 0.01f);

  // The model is made before the chain is re-anchored, so the test can tell whether Reposition
  // moves a live model too. The rider, one unit along the model's x axis, stands for an object
  // parented to it.
  last.InstanciateTrackPiece();
  engine::SceneObject& rider = engine.CreateObject("rider", &last.trackModel()->GetTransform());
  rider.GetTransform().SetLocalPosition({1, 0, 0});

  // Links are broken from the oldest piece on. Breaking the curve's links is what leaves turned
  // without a predecessor and makes it the new head.
  first.BreakLinks();
  curve.BreakLinks();
  ASSERT_EQ(turned.prev(), nullptr);
  // Called on the head alone; last has to follow through its link.
  turned.Reposition();
  // The oldest piece keeps its turn at the origin; the rest follow with their models.
  EXPECT_LT(Gap(turned.position(), Vector3::Zero()), kEps);
  EXPECT_LT(Quaternion::Angle(turned.rotation(), turn), 0.01f);
  // One straight turned by 20 degrees: 60 * sin 20 = 20.52121 and 60 * cos 20 = 56.38156, both
  // negative because the track runs along -z.
  EXPECT_LT(Gap(last.position(), {-20.52121f, 0, -56.38156f}), kEps);
  EXPECT_LT(Gap(last.trackModel()->GetTransform().Position(), last.position()), kEps);
  // The rider's local (1, 0, 0) turned by 20 degrees is (cos 20, 0, -sin 20) = (0.93969, 0,
  // -0.34202), added to the piece's new position.
  EXPECT_LT(Gap(rider.GetTransform().Position(), {-20.52121f + 0.93969f, 0, -56.38156f - 0.34202f}),
            kEps);
}

TEST_F(MapPieceTest, LinksAreSearchedAndBroken) {
  Track* fork = Shipped("Trainyard/fork");
  Track* straight = Shipped("Trainyard/straight");
  MapPiece& f = Add(fork);
  MapPiece& left = Add(straight, &f, 0);
  MapPiece& right = Add(straight, &f, 1);
  MapPiece& beyond = Add(straight, &right);

  // Indices on either side of the fork's exits 0 and 1 give null, so callers may probe without
  // checking the range first.
  EXPECT_EQ(f.GetNext(-1), nullptr);
  EXPECT_EQ(f.GetNext(2), nullptr);
  EXPECT_EQ(f.GetNext(1), &right);
  // The end is found along exit 0, although the branch at exit 1 is one piece longer.
  EXPECT_EQ(f.FindEnd(), &left);
  // The search covers both branches, leaves out the piece it starts from, accepts null and only
  // looks forward: left cannot see a piece on its sibling's branch.
  EXPECT_TRUE(f.FindInPath(&beyond));
  EXPECT_FALSE(f.FindInPath(&f));
  EXPECT_FALSE(f.FindInPath(nullptr));
  EXPECT_FALSE(left.FindInPath(&beyond));

  // Breaking links cuts both ways: the fork loses one exit, beyond loses its predecessor, and
  // right keeps neither. numExits therefore counts linked pieces, not the exits of the track.
  right.BreakLinks();
  EXPECT_EQ(f.numExits(), 1);
  EXPECT_EQ(beyond.prev(), nullptr);
  EXPECT_EQ(right.numExits(), 0);
  // The hook hears of the piece whose links were broken, not of the neighbours that lost a link.
  EXPECT_EQ(removed, std::vector<MapPiece*>{&right});

  // An exit the predecessor lacks: an error, and its frame.
  Add(straight, &left, 1);
  EXPECT_EQ(CountLines(LogType::Error, "exit 1"), 1);
}

// The shipped fork model: two signposts with renderers and one wall marker.
TEST_F(MapPieceTest, AForkModelChoosesScenesAndGetsWallsOnlyWithBothBranches) {
  Track* fork = Shipped("Trainyard/fork");
  Track* straight = Shipped("Trainyard/straight");
  MapPiece& f = Add(fork);
  Add(straight, &f, 0);
  // The deck entries are there before the first instancing, so the two instancings below differ
  // only in how many branches are linked.
  f.piece()->m_decks.resize(2);

  f.InstanciateTrackPiece();
  // With one branch linked the scenes are still chosen, but PopWall is not called.
  EXPECT_EQ(calls, std::vector<std::string>{"ChoseNextScenes"});
  EXPECT_EQ(CountLines(LogType::Error, "has no renderer"), 0);
  EXPECT_TRUE(f.trackObjects().empty());

  Add(straight, &f, 1);
  engine::Ref<engine::SceneObject> oldModel = f.trackModel();
  // Instancing a piece that already has a model replaces it, which is why the reference to the old
  // one turns null.
  f.InstanciateTrackPiece();
  EXPECT_FALSE(oldModel);
  ASSERT_EQ(f.trackObjects().size(), 1u);
  PelkObjectRuntime& wall = *f.trackObjects()[0];
  EXPECT_EQ(wall.GetTransform().Parent(), &f.trackModel()->GetTransform());
  // The fork is the first piece and stands unturned at the origin, so the wall's world position
  // equals the marker's place in the model.
  EXPECT_LT(Gap(wall.GetTransform().Position(), {-4.5f, 0, -60}), kEps);
}

TEST_F(MapPieceTest, SignpostRenderersGetTheNextScenesMaterials) {
  auto model = engine::content::ParseTemplate(R"({"$objects": [{"name": "fork", "children": [
      {"name": "signpost0", "components": [{"$class": "MeshRenderer"}]},
      {"name": "signpost1", "components": [{"$class": "MeshRenderer"}]}]}]})",
                                              "fork.json");
  ASSERT_TRUE(model);
  auto sign0 = std::make_unique<engine::Material>("sign0");
  auto sign1 = std::make_unique<engine::Material>("sign1");
  MapPiece::Hooks().Sign0Material = [&]() -> engine::Ref<engine::Material> {
    calls.push_back("Sign0Material");
    return sign0.get();
  };
  MapPiece::Hooks().Sign1Material = [&]() -> engine::Ref<engine::Material> {
    calls.push_back("Sign1Material");
    return sign1.get();
  };
  // No branch is linked to this fork: signposts get their materials without any, unlike walls.
  Track* fork = Made({}, {{}, {}});
  fork->m_model = model.get();
  MapPiece& f = Add(fork);
  f.InstanciateTrackPiece();
  // The order matters: the materials depend on the scenes, so the scenes have to be chosen before
  // either material is asked for.
  EXPECT_EQ(calls, (std::vector<std::string>{"ChoseNextScenes", "Sign0Material", "Sign1Material"}));
  engine::Transform& root = f.trackModel()->GetTransform();
  // Needs a child of that name with a renderer on it, which the template above gives both
  // signposts.
  auto materialOf = [&](const char* child) {
    return root.Find(child)->Owner().GetComponent<engine::Renderer>()->SharedMaterial();
  };
  EXPECT_EQ(materialOf("signpost0"), sign0.get());
  EXPECT_EQ(materialOf("signpost1"), sign1.get());
}

// The same tree as above without the renderers. A signpost that cannot be dressed is logged and
// skipped, one error for each of the two, and instancing runs on.
TEST_F(MapPieceTest, SignpostsWithoutRenderersAreReported) {
  auto model = engine::content::ParseTemplate(R"({"$objects": [{"name": "fork", "children": [
      {"name": "signpost0"}, {"name": "signpost1"}]}]})",
                                              "fork.json");
  ASSERT_TRUE(model);
  Track* fork = Made({}, {{}, {}});
  fork->m_model = model.get();
  Add(fork).InstanciateTrackPiece();
  EXPECT_EQ(CountLines(LogType::Error, "has no renderer"), 2);
}

TEST_F(MapPieceTest, ObjectsGoBackToTheirPoolsBeforeTheModelGoes) {
  Track* fork = Shipped("Trainyard/fork");
  Track* straight = Shipped("Trainyard/straight");
  MapPiece& f = Add(fork);
  Add(straight, &f, 0);
  Add(straight, &f, 1);
  f.InstanciateTrackPiece();
  engine::Ref<engine::SceneObject> model = f.trackModel();
  // The second wall is added by hand next to the one the marker took. That makes two out of a pool
  // of two, so the pool is dry but has not grown.
  PelkObjectRuntime& wall = *wallDef.pool()->Pop();
  wall.GetTransform().SetParent(&model->GetTransform());
  f.AddTrackObject(wall);
  ASSERT_EQ(f.trackObjects().size(), 2u);
  engine::Ref<PelkObjectRuntime> marker = f.trackObjects()[0];
  EXPECT_EQ(wallDef.pool()->Current(), 2);

  // Returns the wall to its pool and empties its slot without shortening the list, so the indices
  // of the other objects hold. The second call no longer finds the wall and leaves the pool count
  // at 1.
  f.DestroyRuntimeObject(wall);
  f.DestroyRuntimeObject(wall);  // not on the piece any more: refused
  EXPECT_EQ(wallDef.pool()->Current(), 1);
  EXPECT_EQ(CountLines(LogType::Error, "is not an object of this piece"), 1);
  EXPECT_FALSE(f.trackObjects()[1]);
  EXPECT_FALSE(wall.Owner().ActiveSelf());

  // Pools what is left, clears the list and then lets the model go. In the other order the
  // marker's wall, a child of the model, would go with it.
  f.DestroyModel();
  EXPECT_EQ(wallDef.pool()->Current(), 0);
  EXPECT_TRUE(f.trackObjects().empty());
  EXPECT_FALSE(model);
  EXPECT_FALSE(f.trackModel());
  ASSERT_TRUE(marker);  // pooled before the model went, so it lives on
  EXPECT_EQ(marker->GetTransform().Parent(), &group().GetTransform());
}

// A retired piece's model is made new for the next piece of the same track: the same objects
// under new ids, placed and reset as a new copy, drawing from the shared generator as a new
// copy's billboards do, so seeded runs go the same way.
TEST_F(MapPieceTest, ARetiredModelIsMadeNewForTheNextPieceOfItsTrack) {
  Track* straight = Shipped("Trainyard/straight");
  MapPiece& first = Add(straight);
  MapPiece& second = Add(straight, &first);
  engine::Random::Seed(11);
  first.InstanciateTrackPiece();
  // The first number drawn after instancing shows how far the generator has moved. If the reused
  // model draws more or fewer numbers, the same draw below comes out different.
  const float afterNew = engine::Random::Range(0.0f, 1.0f);
  engine::Ref<engine::SceneObject> model = first.trackModel();
  ASSERT_TRUE(model);
  // The reference goes null when the model is retired, so the bare address is kept to recognise
  // the same object later.
  engine::SceneObject* const memory = model.Get();
  std::vector<engine::Transform*> parts;
  model->GetComponentsInChildren(parts, true);
  // Turns each part away from its template pose, so that a missing reset would show.
  for (engine::Transform* part : parts) part->SetLocalRotation(Quaternion::Euler(10, 20, 30));
  first.DestroyModel();
  EXPECT_FALSE(model);
  EXPECT_EQ(engine.Service<engine::InstancePool>().Kept(*straight->m_model), 1u);

  engine::Random::Seed(11);
  second.InstanciateTrackPiece();
  EXPECT_EQ(engine::Random::Range(0.0f, 1.0f), afterNew);
  ASSERT_TRUE(second.trackModel());
  EXPECT_EQ(second.trackModel().Get(), memory);
  EXPECT_EQ(engine.Service<engine::InstancePool>().Kept(*straight->m_model), 0u);
  EXPECT_LT(Gap(second.trackModel()->GetTransform().Position(), second.position()), kEps);
  EXPECT_TRUE(second.trackModel()->ActiveInHierarchy());
  // Starts at 1 because the root takes its pose from the piece, not from the template. The
  // comparison relies on parts and the template's objects being in the same order.
  for (size_t i = 1; i < parts.size(); ++i)
    EXPECT_EQ(parts[i]->LocalRotation(), straight->m_model->objects[i].rotation)
        << parts[i]->Name();
  EXPECT_EQ(CountLines(LogType::Error), 0);
}

// Straights along -z at 0, -60, -120, -180; the camera 380 ahead of the first.
TEST_F(MapPieceTest, ModelsAreInstancedStrictlyWithinRange) {
  Track* straight = Shipped("Trainyard/straight");
  std::vector<MapPiece*> chain{&Add(straight)};
  for (int i = 0; i < 3; ++i) chain.push_back(&Add(straight, chain.back()));
  auto instanced = [&] {
    std::vector<bool> has;
    for (MapPiece* p : chain) has.push_back(bool(p->trackModel()));
    return has;
  };
  const Vector3 camera{0, 0, 380};  // the third piece lies exactly 500 away
  // The range is squared: 250000 is 500 * 500. The pieces lie 380, 440, 500 and 560 away. Each
  // call makes at most one model, the first one missing, and the third call finds none because 500
  // is not less than 500.
  chain[0]->InstanciateRangeOne(camera, 250000);
  EXPECT_EQ(instanced(), (std::vector<bool>{true, false, false, false}));
  chain[0]->InstanciateRangeOne(camera, 250000);
  chain[0]->InstanciateRangeOne(camera, 250000);
  EXPECT_EQ(instanced(), (std::vector<bool>{true, true, false, false}));

  // Fills the whole range in one call. From the origin the pieces lie 0, 60, 120 and 180 away, so
  // 120 is inside 130 and 180 is not.
  chain[0]->InstanciateRange({0, 0, 0}, 130 * 130);
  EXPECT_EQ(instanced(), (std::vector<bool>{true, true, true, false}));
}

TEST(MapPieceSharedTest, OneSharedObjectPerEngine) {
  auto sharedObjects = [](engine::Engine& e) {
    int n = 0;
    e.ForEachSceneObject([&](engine::SceneObject& o) {
      if (o.Name() == "MapPiece Shared" && o.HiddenFromHierarchy()) ++n;
    });
    return n;
  };
  // The second pass carries the proof: the hook set at the end of the first must be gone, and the
  // new engine must have one shared object of its own.
  for (int run = 0; run < 2; ++run) {
    engine::Engine e;
    EXPECT_FALSE(MapPiece::Hooks().ChoseNextScenes);  // the last engine's are gone
    // Declared after the engine, so both pieces are destroyed before it.
    MapPiece a;
    MapPiece b;
    EXPECT_EQ(sharedObjects(e), 1);
    MapPiece::Hooks().ChoseNextScenes = [] {};
  }
}

}  // namespace
