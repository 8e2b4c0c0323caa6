// The pool of template copies: a copy given back ends as a destroyed one does,
// and comes out of the next Take as a new copy made from the template, in the
// same memory.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/content/InstancePool.h"
#include "engine/content/JsonContent.h"
#include "engine/core/Handlers.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

std::vector<std::string> g_calls;

// Records its lifecycle, with its label, in g_calls.
struct Lifecycle : Behaviour {
  std::string label = "none";
  int hits = 0;
  Ref<Transform> wheel;  // the child, by local reference
  Ref<Transform> wheelAtWake;

  void Fields(FieldVisitor& v) override {
    v.Field("label", label);
    v.Field("wheel", wheel);
  }
  void Awake() override {
    wheelAtWake = wheel;
    g_calls.push_back("Awake " + label);
  }
  void OnEnable() override { g_calls.push_back("OnEnable " + label); }
  void Start() override { g_calls.push_back("Start " + label); }
  void Update() override { g_calls.push_back("Update " + label); }
  void OnDisable() override { g_calls.push_back("OnDisable " + label); }
  void OnDestroy() override { g_calls.push_back("OnDestroy " + label); }
  void Hit() { ++hits; }
};
ENGINE_REGISTER(Lifecycle);
ENGINE_HANDLER(Lifecycle, Hit);

constexpr const char* kCart = R"({"$objects": [{"name": "cart", "tag": "Player", "components": [
    {"$class": "Lifecycle", "label": "cart", "wheel": {"$ref": 2}}],
  "children": [{"name": "wheel", "id": 2, "position": [1, 0, 0]},
               {"name": "lamp", "active": false}]}]})";

class InstancePoolTest : public EngineTest {
 protected:
  InstancePoolTest() : cart(content::ParseTemplate(kCart, "cart.json")) { g_calls.clear(); }
  ~InstancePoolTest() override { g_calls.clear(); }

  InstancePool& pool() { return engine.Service<InstancePool>(); }
  std::unique_ptr<Template> cart;
};

TEST_F(InstancePoolTest, AGivenCopyEndsAndComesBackAsANewOne) {
  ASSERT_TRUE(cart);
  SceneObject* first = pool().Take(*cart, Vector3{0, 0, 5}, Quaternion::Identity());
  ASSERT_TRUE(first);
  engine.Step();
  // Everything a run may change about a copy.
  Lifecycle& life = *first->GetComponent<Lifecycle>();
  life.label = "worn";
  life.InvokeRepeating("Hit", 0.5f, 0.5f);
  Transform& wheel = *first->GetTransform().Find("wheel");
  wheel.SetLocalPosition({9, 9, 9});
  first->GetTransform().Find("lamp")->Owner().SetActive(true);
  first->SetName("renamed");
  first->SetTag("Untagged");
  auto& holder = engine.CreateObject("holder");
  first->GetTransform().SetParent(&holder.GetTransform());
  const Ref<SceneObject> oldRoot(*first);
  const Ref<Lifecycle> oldLife(life);
  const Ref<Transform> oldWheel(wheel);
  g_calls.clear();

  pool().Give(*cart, *first);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"OnDisable worn", "OnDestroy worn"}));
  EXPECT_FALSE(oldRoot || oldLife || oldWheel);
  EXPECT_EQ(pool().Kept(*cart), 1u);
  EXPECT_EQ(holder.GetTransform().ChildCount(), 0);
  EXPECT_EQ(engine.Find("renamed"), nullptr);  // kept inactive
  Steps(60);
  EXPECT_EQ(life.hits, 0);  // its timed calls ended with it

  // An older behaviour of the same order, made before the copy comes back.
  engine.CreateObject("older").AddComponent<Lifecycle>().label = "older";
  engine.Step();
  g_calls.clear();
  SceneObject* second = pool().Take(*cart, Vector3{0, 0, -5}, Quaternion::Identity());
  ASSERT_EQ(second, first);  // the same memory
  EXPECT_EQ(pool().Kept(*cart), 0u);
  EXPECT_FALSE(oldRoot || oldLife);
  EXPECT_EQ(second->Name(), "cart");
  EXPECT_EQ(second->Tag(), "Player");
  EXPECT_EQ(second->GetTransform().Parent(), nullptr);
  EXPECT_EQ(second->GetTransform().Position(), (Vector3{0, 0, -5}));
  EXPECT_EQ(wheel.LocalPosition(), (Vector3{1, 0, 0}));
  EXPECT_FALSE(second->GetTransform().Find("lamp")->Owner().ActiveSelf());
  EXPECT_EQ(life.label, "cart");
  EXPECT_EQ(life.wheel.Get(), &wheel);
  EXPECT_EQ(life.wheelAtWake.Get(), &wheel);  // its fields were written before it woke
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Awake cart", "OnEnable cart"}));
  g_calls.clear();
  engine.Step();
  // It starts again, and runs after the older behaviour, as a new one would.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Start cart", "Update older", "Update cart"}));
}

TEST_F(InstancePoolTest, ACopyThatNoLongerMatchesItsTemplateIsDestroyed) {
  ASSERT_TRUE(cart);
  struct Case {
    const char* name;
    void (*change)(Engine&, SceneObject&);
  };
  const Case cases[] = {
      {"a child added",
       [](Engine& e, SceneObject& copy) { e.CreateObject("rider", &copy.GetTransform()); }},
      {"a child removed",
       [](Engine& e, SceneObject& copy) { e.Destroy(copy.GetTransform().Find("lamp")->Owner()); }},
      {"a component added", [](Engine&, SceneObject& copy) { copy.AddComponent<Lifecycle>(); }},
  };
  for (const Case& c : cases) {
    SceneObject* copy = pool().Take(*cart);
    ASSERT_TRUE(copy) << c.name;
    c.change(engine, *copy);
    const Ref<SceneObject> ref(*copy);
    pool().Give(*cart, *copy);
    EXPECT_FALSE(ref) << c.name;
    EXPECT_EQ(pool().Kept(*cart), 0u) << c.name;
    engine.Step();
  }
  // Kept copies go with the scene they lie in.
  pool().Give(*cart, *pool().Take(*cart));
  ASSERT_EQ(pool().Kept(*cart), 1u);
  engine.AddScene("empty", [](Engine&) {});
  ASSERT_TRUE(engine.LoadScene("empty"));
  EXPECT_EQ(pool().Kept(*cart), 0u);
  SceneObject* fresh = pool().Take(*cart);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->GetComponent<Lifecycle>()->label, "cart");
  EXPECT_EQ(CountLines(LogType::Error), 0);
}

TEST_F(InstancePoolTest, EveryCopyGivenBackIsKeptAcrossScenes) {
  ASSERT_TRUE(cart);
  engine.AddScene("empty", [](Engine&) {});
  for (int round = 0; round < 2; ++round) {
    // New copies, taken while others are out, and one the pool did not make.
    std::vector<SceneObject*> out;
    for (int i = 0; i < 3; ++i) out.push_back(pool().Take(*cart));
    out.push_back(Instantiate(*cart));
    for (SceneObject* copy : out) {
      ASSERT_TRUE(copy);
      pool().Give(*cart, *copy);
    }
    EXPECT_EQ(pool().Kept(*cart), 4u);
    std::vector<SceneObject*> again;
    for (int i = 0; i < 4; ++i) again.push_back(pool().Take(*cart));
    std::sort(out.begin(), out.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, out) << "round " << round;
    for (SceneObject* copy : again) pool().Give(*cart, *copy);
    // The scene load takes the kept copies with it; the next round makes them anew.
    ASSERT_TRUE(engine.LoadScene("empty"));
    EXPECT_EQ(pool().Kept(*cart), 0u);
  }
  EXPECT_EQ(CountLines(LogType::Error), 0);
}

TEST_F(InstancePoolTest, WarmingKeepsCopiesForTheNextTakes) {
  ASSERT_TRUE(cart);
  SceneObject* out = pool().Take(*cart);  // in use: not one of the kept
  ASSERT_TRUE(out);
  pool().Warm(*cart, 3);
  EXPECT_EQ(pool().Kept(*cart), 3u);
  pool().Warm(*cart, 2);  // enough are kept already: nothing is made
  EXPECT_EQ(pool().Kept(*cart), 3u);
  g_calls.clear();
  std::vector<SceneObject*> taken;
  for (int i = 0; i < 3; ++i) taken.push_back(pool().Take(*cart));
  EXPECT_EQ(pool().Kept(*cart), 0u);
  EXPECT_EQ(std::count(taken.begin(), taken.end(), out), 0);
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(std::unique(taken.begin(), taken.end()), taken.end());
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "Awake cart"), 3);
  EXPECT_EQ(CountLines(LogType::Error), 0);
}

}  // namespace
}  // namespace engine::testing
