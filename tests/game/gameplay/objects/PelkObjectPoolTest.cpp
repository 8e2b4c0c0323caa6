// Track object pools through the real engine: the hidden groups, growth when
// dry and on a surplus return, the guard against a double return, the build of
// an instance and its return to the pool.

#include <memory>
#include <string>
#include <vector>

#include "engine/content/JsonContent.h"
#include "engine/core/Routine.h"
#include "game/gameplay/objects/PelkObjectPool.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "tests/engine/EngineTest.h"

namespace {

using engine::LogType;
using engine::Vector3;

// Never finishes by itself, so the count stops only when something else ends the routine. The
// counter is held by reference and has to outlive it.
engine::Routine CountFrames(int& frames) {
  for (;;) {
    ++frames;
    co_await engine::NextFrame();
  }
}

// Definitions are built in code and their pools run in the test engine. In a pool, the slots from
// Current up to Length hold the instances that are ready: Pop takes the one at Current and moves
// it up, and a return moves it down again.
class PelkObjectPoolTest : public engine::testing::EngineTest {
 protected:
  PelkObjectDef& Def(const std::string& name, int poolSize) {
    // Held by pointer, so the references handed out stay good when the vector grows.
    auto& def = defs.emplace_back(std::make_unique<PelkObjectDef>());
    def->SetName(name);
    def->p_PoolSize = poolSize;
    return *def;
  }

  // Sizes 0, 1 and 32, the last one listed twice.
  void MakeGroup() {
    empty = &Def("empty", 0);
    single = &Def("single", 1);
    coin = &Def("coin", 32);
    group.p_PelkObjectDefs = {empty, single, coin, coin};
    group.InitPools();
  }

  std::vector<std::unique_ptr<PelkObjectDef>> defs;
  ObjectDefGroup group;
  PelkObjectDef* empty = nullptr;
  PelkObjectDef* single = nullptr;
  PelkObjectDef* coin = nullptr;
};

TEST_F(PelkObjectPoolTest, PooledInstancesWaitInactiveUnderAHiddenGroup) {
  MakeGroup();
  for (PelkObjectDef* def : {empty, single, coin}) {
    SCOPED_TRACE(def->Name());
    PelkObjectPool* pool = def->pool();
    ASSERT_TRUE(pool);
    engine::SceneObject& g = *pool->PoolGroup();
    EXPECT_EQ(g.Name(), def->Name() + "_group");
    EXPECT_FALSE(g.ActiveSelf());
    EXPECT_TRUE(g.HiddenFromHierarchy());
    // Zero means nothing is out and the next Pop takes slot 0.
    EXPECT_EQ(pool->Current(), 0);
    ASSERT_EQ(pool->Length(), def->p_PoolSize);
    for (auto& runtime : pool->p_Pool) {
      EXPECT_EQ(runtime->GetTransform().Parent(), &g.GetTransform());
      EXPECT_FALSE(runtime->Owner().ActiveSelf());
      EXPECT_EQ(runtime->Name(), def->Name());
      EXPECT_EQ(runtime->m_SideValue, Side::middle);
    }
  }
  // Listed twice, built once.
  int coinGroups = 0;
  // Searches the whole engine rather than the definition, because a second build would leave an
  // extra hidden group that the definition no longer points to.
  engine.ForEachSceneObject(
      [&](engine::SceneObject& o) { coinGroups += o.Name() == "coin_group"; });
  EXPECT_EQ(coinGroups, 1);
  EXPECT_EQ(coin->pool()->Length(), 32);
}

TEST_F(PelkObjectPoolTest, ADryPoolGrowsBySixteenAndHandsOutInIndexOrder) {
  MakeGroup();
  // Even a pool of size 0 answers a Pop: it grows from 0 to 16 first and then hands out slot 0.
  PelkObjectRuntime* first = empty->pool()->Pop();
  ASSERT_TRUE(first);
  EXPECT_EQ(empty->pool()->Length(), 16);
  EXPECT_EQ(first, empty->pool()->p_Pool[0].Get());
  EXPECT_TRUE(first->Owner().ActiveSelf());
  EXPECT_EQ(
      CountLines(LogType::Warning, "Pool pop caused overflow, allocating to expand pool: empty"),
      1);
  EXPECT_EQ(CountLines(LogType::Info, "new empty size 16"), 1);

  PelkObjectPool& coins = *coin->pool();
  std::vector<PelkObjectRuntime*> out;
  // The first 32 pops empty the pool and the 33rd makes it grow to 48, leaving 33 out and 15
  // ready.
  for (int i = 0; i < 33; ++i) out.push_back(coins.Pop());
  EXPECT_EQ(coins.Length(), 48);
  EXPECT_EQ(coins.Current(), 33);
  for (int i = 0; i < 33; ++i) EXPECT_EQ(out[size_t(i)], coins.p_Pool[size_t(i)].Get()) << i;
  EXPECT_EQ(CountLines(LogType::Info, "new coin size 48"), 1);
}

TEST_F(PelkObjectPoolTest, ASurplusReturnGrowsAndADoubleReturnIsIgnored) {
  MakeGroup();
  PelkObjectPool& pool = *single->pool();
  // An instance of another pool is a surplus here.
  PelkObjectRuntime& stranger = *coin->pool()->Pop();
  // The pool is full, with its one instance waiting at slot 0. Sixteen slots are added in front of
  // it, which moves it to slot 16, and the stranger goes into slot 15. Hence Length 17 and Current
  // 15, and the stranger is the next one out.
  pool.Push(stranger);
  // The warning names the returned instance, not the pool that grew.
  EXPECT_EQ(CountLines(LogType::Warning,
                       "Pool push caused overflow, allocating causes to expand pool: coin"),
            1);
  EXPECT_EQ(pool.Length(), 17);
  EXPECT_EQ(pool.Current(), 15);
  EXPECT_FALSE(stranger.Owner().ActiveSelf());
  EXPECT_EQ(stranger.GetTransform().Parent(), &pool.PoolGroup()->GetTransform());
  EXPECT_EQ(pool.Pop(), &stranger);

  // Out once, back twice: the second return is refused, so it is handed out once.
  PelkObjectRuntime* own = pool.Pop();
  own->Pool();
  own->Pool();
  EXPECT_EQ(CountLines(LogType::Warning, "Pool push ignored, instance already pooled: single"), 1);
  EXPECT_EQ(pool.Pop(), own);
  // Both ready instances are out by now, so this Pop has to grow the pool. Had the second return
  // been accepted, it would hand out the same instance twice.
  EXPECT_NE(pool.Pop(), own);
}

TEST_F(PelkObjectPoolTest, AnInstanceHoldsItsModelThenItsSprites) {
  auto model = engine::content::ParseTemplate(R"({"$objects": [{"name": "mesh"}]})", "mesh.json");
  auto sprite = engine::content::ParseTemplate(R"({"$objects": [{"name": "quad"}]})", "quad.json");
  ASSERT_TRUE(model && sprite);
  PelkObjectDef& def = Def("sack", 1);
  def.m_Model = model.get();
  BillboardSprite still;
  still.m_name = "still";
  still.m_AnimTemplate = sprite.get();
  still.m_Offset = {0, 1, 0};
  still.m_Scale = 1;
  // Copies the offset and template as well, so the two sprites differ only in name, size and roll.
  BillboardSprite rolled = still;
  rolled.m_name = "rolled";
  rolled.m_Scale = 0.5f;
  rolled.m_RandomRotation = 1;
  def.m_BillboardSprites = {still, rolled};
  def.InitPool();

  PelkObjectRuntime& runtime = *def.pool()->Pop();
  engine::Transform& t = runtime.GetTransform();
  // One model and two sprites, in that order. The children take the names "model" and the sprite's
  // own, not the names of the template roots.
  ASSERT_EQ(t.ChildCount(), 3);
  EXPECT_EQ(t.Child(0).Name(), "model");
  EXPECT_EQ(t.Child(1).Name(), "still");
  EXPECT_EQ(t.Child(2).Name(), "rolled");
  // Sprite sizes are multiplied by 1.6: a scale of 1 gives 1.6 and a scale of 0.5 gives 0.8.
  EXPECT_EQ(t.Child(1).LocalScale(), Vector3(1.6f, 1.6f, 1.6f));
  EXPECT_EQ(t.Child(1).LocalRotation(), engine::Quaternion::Identity());
  EXPECT_EQ(t.Child(1).LocalPosition(), Vector3(0, 1, 0));
  EXPECT_EQ(t.Child(2).LocalScale(), Vector3(0.8f, 0.8f, 0.8f));
  EXPECT_NE(t.Child(2).LocalRotation(), engine::Quaternion::Identity());
  // The roll turns about the sprite's forward axis only.
  EXPECT_LT((t.Child(2).LocalRotation() * Vector3::Forward() - Vector3::Forward()).Magnitude(),
            1e-4f);
}

TEST_F(PelkObjectPoolTest, ReturningResetsTheInstanceAndEndsItsRoutines) {
  engine::SceneObject& track = engine.CreateObject("track");
  PelkObjectDef& def = Def("elcroco", 1);
  def.InitPool();
  auto child = engine::content::ParseTemplate(R"({"$objects": [{"name": "body"}]})", "body.json");
  PelkObjectRuntime& enemy = *def.pool()->Pop();
  enemy.GetTransform().SetParent(&track.GetTransform());
  // Added by hand after the pool was built, because this definition has neither model nor sprites;
  // it is the instance's only child.
  engine::Instantiate(*child, &enemy.GetTransform());
  enemy.m_IsCroco = true;
  enemy.SetTiltValue(Side::left);
  // All set away from their defaults, so that each reset can be seen after the return.
  enemy._moveTowards = enemy._hadBeenHit = enemy.m_PlayedIncoming = true;
  int frames = 0;
  enemy.StartRoutine(CountFrames(frames));
  Steps(2);
  // The count at the moment of pooling. Three more frames must not add to it, although the routine
  // would count for ever.
  const int running = frames;
  EXPECT_GT(running, 1);

  enemy.Pool();
  EXPECT_FALSE(enemy.Owner().ActiveSelf());
  EXPECT_FALSE(enemy.GetTransform().Child(0).Owner().ActiveSelf()) << "children hidden";
  EXPECT_EQ(enemy.m_SideValue, Side::middle);
  EXPECT_FALSE(enemy._moveTowards || enemy._hadBeenHit || enemy.m_PlayedIncoming);
  Steps(3);
  EXPECT_EQ(frames, running) << "the routine ended when the instance was pooled";

  // Taken again, the enemy stays hidden until it is woken.
  ASSERT_EQ(def.pool()->Pop(), &enemy);
  // The pool's group is inactive, so the instance only becomes active in the hierarchy once it has
  // a parent outside it.
  enemy.GetTransform().SetParent(&track.GetTransform());
  EXPECT_TRUE(enemy.Owner().ActiveInHierarchy());
  EXPECT_FALSE(enemy.GetTransform().Child(0).Owner().ActiveSelf());
}

// A size below zero counts as zero. The first Pop then grows the pool to a full 16 rather than to
// 13.
TEST_F(PelkObjectPoolTest, ANegativeSizeBuildsAnEmptyPool) {
  PelkObjectDef& def = Def("broken", -3);
  def.InitPool();
  ASSERT_TRUE(def.pool());
  EXPECT_EQ(def.pool()->Length(), 0);
  EXPECT_TRUE(def.pool()->Pop());
  EXPECT_EQ(def.pool()->Length(), 16);
}

}  // namespace
