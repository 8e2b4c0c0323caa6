// Billboards and the scenery scripts: one depth rule for every camera-facing
// group, fed by the camera in the same frame; the roll about the view; the
// controller's roll-free data; the rocks, signs and mammoths that move with
// the cart or with time.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/camera/GameCam.h"
#include "game/gameplay/environment/Billboard.h"
#include "game/gameplay/environment/Scenery.h"
#include "game/gameplay/player/TrolleyState.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// The two ends of the sorting order's range, used to push a sprite's own order close enough to
// overflow that a plain addition would wrap.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// The base is 32767 minus the depth times 100, with the fraction cut off before subtracting. A
// depth of 2.5 takes off 250 and gives 32517; 0.019 becomes 1.9, then 1, and gives 32766, while
// -0.019 gives 32768. Larger values lie nearer the camera or behind it. A depth that is not a
// number counts as zero.
TEST(DepthSortBase, ThirtyTwoSevenSixtySevenLessTheHundredthsAlongTheView) {
  struct Case {
    const char* name;
    float depth;
    int32_t base;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"at the camera", 0, 32767},
      {"a billboard 10 ahead", 10, 31767},
      {"a body root 2.5 ahead", 2.5f, 32517},
      {"truncated towards zero ahead", 0.019f, 32766},
      {"truncated towards zero behind", -0.019f, 32768},
      {"10 behind the camera", -10, 33767},
      {"400 away", 400, -7233},
      {"no depth", nan, 32767},
  };
  for (const Case& c : cases) EXPECT_EQ(DepthSortBase(c.depth), c.base) << c.name;
  // Far beyond any track the value saturates instead of wrapping.
  EXPECT_LT(DepthSortBase(1e30f), -1000000000);
  // The sign must survive saturation: something far behind stays at the high end and something far
  // ahead at the low end.
  EXPECT_GT(DepthSortBase(-1e30f), 1000000000);
  EXPECT_LT(DepthSortBase(std::numeric_limits<float>::infinity()), 0);
}

// SpriteData reads the renderer's order once, when it is built, and each Sort writes base plus
// that stored order, clamped to the int32_t range.
TEST(SpriteData, KeepsItsOwnOrderAndSaturatesTheSum) {
  engine::Engine engine;
  auto& renderer = engine.CreateObject("Sprite").AddComponent<engine::SpriteRenderer>();
  renderer.SetSortingOrder(kMax - 5);
  SpriteData data(&renderer);
  EXPECT_EQ(data.p_LocalDepth, kMax - 5);
  data.Sort(DepthSortBase(-1e30f));
  EXPECT_EQ(renderer.SortingOrder(), kMax);
  renderer.SetSortingOrder(kMin + 5);
  SpriteData low(&renderer);
  low.Sort(DepthSortBase(1e30f));
  EXPECT_EQ(renderer.SortingOrder(), kMin);
  // Sorting again after a clamp shows that the sum starts from the stored order, kMin + 5, and not
  // from the clamped value on the renderer: adding 10 gives kMin + 15.
  low.Sort(10);
  EXPECT_EQ(renderer.SortingOrder(), kMin + 15);
}

// Base for the billboard tests: Group builds a billboard with two sprites, and Orders reads back
// what the last step wrote to them. The camera data the billboards use is static on Billboard, so
// a test either lets a camera component fill it or writes it by hand before stepping.
class BillboardTest : public ::testing::Test {
 protected:
  BillboardTest() : engine(engine::EngineConfig{.seed = 5}) {}

  // A group with sprites of own orders 0 and 2 (one inactive), at a place.
  Billboard& Group(const Vector3& at, bool randomRotation = false) {
    // Created inactive so that Billboard wakes only at SetActive below, when its sprites exist and
    // m_randomRotation is set. Waking earlier would take an empty sprite list.
    engine::SceneObject& root = engine.CreateObject("Group", nullptr, false);
    root.GetTransform().SetPosition(at);
    for (int order : {0, 2}) {
      // Only the sprite with order 0 is active; the other proves that inactive sprites are
      // collected and sorted as well.
      engine::SceneObject& s = engine.CreateObject("Sprite", &root.GetTransform(), order == 0);
      s.AddComponent<engine::SpriteRenderer>().SetSortingOrder(order);
    }
    Billboard& b = root.AddComponent<Billboard>();
    b.m_randomRotation = randomRotation;
    root.SetActive(true);
    return b;
  }
  std::vector<int32_t> Orders(Billboard& b) {
    std::vector<engine::SpriteRenderer*> renderers;
    // The true argument includes inactive children, so the result has an entry for both sprites,
    // in the order they were created.
    b.Owner().GetComponentsInChildren(renderers, true);
    std::vector<int32_t> out;
    for (auto* r : renderers) out.push_back(r->SortingOrder());
    return out;
  }

  engine::Engine engine;
};

// The camera stands at the origin looking along +Z, so depth is simply z. Ten ahead gives 32767 -
// 1000 = 31767, and the second sprite adds its own 2. For the group behind, the x and y offsets do
// not count, and -10 gives 33767.
TEST_F(BillboardTest, AGroupTenAheadOfTheControllersCameraSortsAt31767) {
  engine::SceneObject& cam = engine.CreateObject("Camera");
  engine::Camera& camera = cam.AddComponent<engine::Camera>();
  cam.AddComponent<BillboardController>();
  Billboard& ahead = Group({0, 0, 10});
  Billboard& behind = Group({3, 1, -10});
  engine.Step();
  EXPECT_EQ(camera.GetTransparencySortMode(), engine::TransparencySortMode::Perspective);
  EXPECT_EQ(Orders(ahead), (std::vector<int32_t>{31767, 31769}));
  EXPECT_EQ(Orders(behind), (std::vector<int32_t>{33767, 33769}));
  EXPECT_EQ(ahead.GetTransform().Rotation(), Quaternion::Identity());
  // The sprite list was taken at wake: a sprite added later keeps its order.
  auto& late =
      engine.CreateObject("Late", &ahead.GetTransform()).AddComponent<engine::SpriteRenderer>();
  late.SetSortingOrder(7);
  engine.Step();
  EXPECT_EQ(late.SortingOrder(), 7);
}

// The camera is yawed by 90 and rolled by 35 degrees; the controller must pass on only the yaw.
// That yaw turns forward from +Z to +X, which is the view expected here.
TEST_F(BillboardTest, TheControllersDirectionHasNoRoll) {
  engine::SceneObject& cam = engine.CreateObject("Camera");
  cam.AddComponent<BillboardController>();
  cam.GetTransform().SetRotation(Quaternion::Euler(0, 90, 35));
  engine.Step();
  EXPECT_LT(Quaternion::Angle(Billboard::s_Direction, Quaternion::Euler(0, 90, 0)), 1e-3f);
  EXPECT_LT((Billboard::s_CameraView - Vector3(1, 0, 0)).Magnitude(), 1e-5f);
  EXPECT_EQ(Billboard::s_CameraPosition, cam.GetTransform().Position());
}

TEST_F(BillboardTest, TheRunCamerasDataReachesTheBillboardsInTheSameFrame) {
  GameCam& cam = engine.CreateObject("GameCam").AddComponent<GameCam>();
  cam.SetCamera(Vector3::Zero(), Quaternion::Identity(), Vector3::Zero(), 60);
  engine.Step();
  // Taken after a first step, because the run camera's own tilt decides the view; the group is
  // then placed exactly 10 along it.
  const Vector3 view = Billboard::s_CameraView;
  Billboard& group = Group(view * 10);
  // The camera moves 5 back in the frame the group sorts.
  cam.Position({0, 0, -5}, Quaternion::Identity());
  engine.Step();
  EXPECT_LT((Billboard::s_CameraPosition - Vector3(0, 0, -5)).Magnitude(), 1e-5f);
  // Worked out from the position the camera has after its move, so the order can match only if the
  // group sorted with this frame's data.
  const float depth = Vector3::Dot(view * 10 - Billboard::s_CameraPosition, view);
  EXPECT_EQ(Orders(group)[0], DepthSortBase(depth));
  // Sorting with the old camera position would give about 31767. Being more than 400 below that
  // means a depth of more than 14, so the move back must have counted.
  EXPECT_LT(Orders(group)[0], 31767 - 400);
  // It turns to the camera's final rotation, tilt included.
  EXPECT_EQ(group.GetTransform().Rotation(), cam.GetTransform().Rotation());
}

// The roll is drawn even when m_randomRotation is off, so that switch does not shift the random
// numbers everything after it receives. Two groups therefore use up two draws, though only one of
// them rolls.
TEST_F(BillboardTest, EveryBillboardDrawsItsRollAtWakeAndRollsAboutTheView) {
  const engine::RandomState before = engine::Random::State();
  const float first = engine::Random::Range(0.0f, 360.0f);
  engine::Random::Range(0.0f, 360.0f);
  const engine::RandomState twoDraws = engine::Random::State();
  // Rewinds the generator, so the first group draws the very number already kept in first.
  engine::Random::SetState(before);
  Billboard& rolling = Group({0, 0, 10}, true);
  Group({0, 0, 20}, false);
  EXPECT_EQ(rolling.m_rotation, first);
  EXPECT_EQ(engine::Random::State(), twoDraws);

  // A zero view is a legal value: no roll, and no NaN.
  Billboard::s_Direction = Quaternion::Euler(0, 30, 0);
  Billboard::s_CameraView = Vector3::Zero();
  engine.Step();
  EXPECT_EQ(rolling.GetTransform().Rotation(), Billboard::s_Direction);
  Billboard::s_CameraView = {0, 0, 1};
  engine.Step();
  // The roll stands on the left, so it is applied after the direction and about the view axis in
  // world space.
  const Quaternion rolled = Quaternion::AngleAxis(first, {0, 0, 1}) * Billboard::s_Direction;
  EXPECT_LT(Quaternion::Angle(rolling.GetTransform().Rotation(), rolled), 1e-3f);
}

// The turn is kept between frames and made again only when something it is
// made from changes: after each change the group still faces the camera,
// rolled where it rolls, and sorts by its depth.
TEST_F(BillboardTest, AfterEachChangeTheGroupStillFacesTheCameraAndSorts) {
  engine::SceneObject& holder = engine.CreateObject("Holder");
  holder.GetTransform().SetPositionAndRotation({1, 0, 4}, Quaternion::Euler(10, 70, 5));
  Billboard& group = Group({0, 0, 10}, true);
  engine::Transform& t = group.GetTransform();
  t.SetParent(&holder.GetTransform());
  // Direction, view and position are three separate values. Nothing derives one from another here,
  // so a case can change the direction alone and leave the view as it was.
  Billboard::s_Direction = Quaternion::Euler(0, 30, 0);
  Billboard::s_CameraView = Billboard::s_Direction * Vector3::Forward();
  Billboard::s_CameraPosition = Vector3::Zero();
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  // The changes add up: each case starts from the state the one before it left, so their order
  // matters. The two roll switches, for instance, act on the roll of 45 set just before them, and
  // the group leaves a holder that has already turned and moved.
  const Case cases[] = {
      {"the first frame", [] {}},
      {"nothing changes", [] {}},
      {"the camera turns",
       [] {
         Billboard::s_Direction = Quaternion::Euler(-8, 50, 0);
         Billboard::s_CameraView = Billboard::s_Direction * Vector3::Forward();
       }},
      {"the camera tilts with the same view",
       [] { Billboard::s_Direction = Quaternion::Euler(-8, 50, 20); }},
      {"the camera moves",
       [] {
         Billboard::s_CameraPosition = {2, 1, -3};
       }},
      {"the holder turns",
       [&] {
         holder.GetTransform().Rotate({0, 25, 0});
       }},
      {"the holder moves",
       [&] {
         holder.GetTransform().Translate({0, 0, 6});
       }},
      {"something else turns the group", [&] { t.SetLocalRotation(Quaternion::Euler(0, 0, 90)); }},
      {"a new roll", [&] { group.m_rotation = 45; }},
      {"the roll is switched off", [&] { group.m_randomRotation = false; }},
      {"the roll is switched on", [&] { group.m_randomRotation = true; }},
      {"a zero view", [] { Billboard::s_CameraView = Vector3::Zero(); }},
      {"a view again",
       [] { Billboard::s_CameraView = Billboard::s_Direction * Vector3::Forward(); }},
      {"the group leaves its holder", [&] { t.SetParent(nullptr); }},
      {"the camera turns again", [] { Billboard::s_Direction = Quaternion::Euler(3, -40, 0); }},
  };
  for (const Case& c : cases) {
    c.change();
    engine.Step();
    const Vector3 view = Billboard::s_CameraView;
    // Rebuilt from the current values in each case, as if nothing were kept between frames. A zero
    // view has no axis to roll about, so the plain direction is expected then.
    const Quaternion expected =
        group.m_randomRotation && view.SqrMagnitude() > 0
            ? Quaternion::AngleAxis(group.m_rotation, view) * Billboard::s_Direction
            : Billboard::s_Direction;
    EXPECT_LT(Quaternion::Angle(t.Rotation(), expected), 1e-3f) << c.name;
    // Uses the world position, so moving or turning the holder changes the expected order too.
    // With the zero view the product is 0 and the base is 32767.
    const int32_t base =
        DepthSortBase(Vector3::Dot(t.Position() - Billboard::s_CameraPosition, view));
    EXPECT_EQ(Orders(group), (std::vector<int32_t>{base, base + 2})) << c.name;
  }
}

// One step of 1/60 s is enough to tell the rates apart. The rock turns 32 degrees for each unit
// travelled, so at speed 20 it rolls about 10.67 degrees about x. The sign turns 90 degrees a
// second whatever the speed, which makes 1.5 degrees about y.
TEST_F(BillboardTest, SceneryMovesWithTheCartOrWithTime) {
  TrolleyState::Speed(20);
  engine::SceneObject& rock = engine.CreateObject("Rock");
  rock.AddComponent<RockRoller>();
  engine::SceneObject& sign = engine.CreateObject("Sign");
  sign.AddComponent<SignSpinner>();
  // Kept inactive until the clip is added, so that MammothSpeedControl finds it when it wakes.
  engine::SceneObject& mammoth = engine.CreateObject("Mammoth", nullptr, false);
  engine::AnimationClip stack;
  // The clip is looked up by this name, both by the check below and by the script.
  stack.SetName("Base Stack");
  stack.SetLength(1);
  engine::Animation& anim = mammoth.AddComponent<engine::Animation>();
  anim.AddClip(&stack);
  mammoth.AddComponent<MammothSpeedControl>();
  mammoth.SetActive(true);
  engine.Step();
  const float dt = 1.0f / 60;
  EXPECT_LT(Quaternion::Angle(rock.GetTransform().Rotation(),
                              Quaternion::AngleAxis(20 * dt * 32, {1, 0, 0})),
            1e-3f);
  EXPECT_LT(
      Quaternion::Angle(sign.GetTransform().Rotation(), Quaternion::AngleAxis(90 * dt, {0, 1, 0})),
      1e-3f);
  EXPECT_FLOAT_EQ(anim.Speed("Base Stack"), 2);  // 0.1 x the speed, no frame time
  // The speed is static and would otherwise carry over into tests that run later in the same
  // process.
  TrolleyState::Speed(0);
}

// The object has no Animation at all. Five steps with a single warning show that the script does
// not repeat it each frame.
TEST(MammothSpeedControl, WithoutItsClipWarnsOnceAndChangesNothing) {
  engine::Engine engine;
  int warnings = 0;
  engine.Logs().Subscribe(
      [&warnings](const engine::LogLine& l) { warnings += l.type == engine::LogType::Warning; });
  engine::SceneObject& bare = engine.CreateObject("Mammoth");
  bare.AddComponent<MammothSpeedControl>();
  for (int i = 0; i < 5; ++i) engine.Step();
  EXPECT_EQ(warnings, 1);
}

}  // namespace
