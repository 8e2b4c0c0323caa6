/*
 * Checks which object a SingletonBehaviour registers, keeps across scene loads and warns about.
 * The first probe to wake becomes the instance, caches its object and transform, and has its root
 * kept. One that wakes while the instance lives only causes a warning and goes with its scene, and
 * a destroyed instance makes room for the next. ForeignProbe covers a class that derives over
 * another class's type argument. Registration is reached through a static call, so the table cases
 * each use a fresh engine.
 */
#include "game/foundation/base/SingletonBehaviour.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/content/ClassRegistry.h"
#include "tests/engine/EngineTest.h"

class SingletonProbe : public SingletonBehaviour<SingletonProbe> {
 public:
  void Awake() override {
    SingletonBehaviour::Awake();
    // Counted after the base call, to show that the base's Awake returns to the derived class for
    // a duplicate as well.
    ++ownWakes;
  }
  engine::Ref<engine::SceneObject> CachedObject() const { return m_SceneObject; }
  engine::Ref<engine::Transform> CachedTransform() const { return m_Transform; }
  int ownWakes = 0;
};

// Derives over another class's type argument.
class ForeignProbe : public SingletonBehaviour<SingletonProbe> {
 public:
  engine::Ref<engine::SceneObject> CachedObject() const { return m_SceneObject; }
};

ENGINE_REGISTER(SingletonProbe);
ENGINE_REGISTER(ForeignProbe);

namespace {

using engine::Engine;
using engine::LogType;
using engine::Ref;
using engine::SceneObject;

constexpr const char* kProbeWarning = "[Singleton]SingletonProbe.Awake DEFINED";
// The warning names the class of the object that woke, not the type argument it derives over.
constexpr const char* kForeignWarning = "[Singleton]ForeignProbe.Awake DEFINED";

SceneObject& MakeProbe(Engine& e, const std::string& name) {
  SceneObject& o = e.CreateObject(name);
  o.AddComponent<SingletonProbe>();
  return o;
}

void AddScenes(Engine& e) {
  e.AddScene("two", [](Engine& s) {
    MakeProbe(s, "first");
    MakeProbe(s, "second");
  });
  e.AddScene("copy", [](Engine& s) { MakeProbe(s, "copy"); });
  e.AddScene("empty", [](Engine&) {});
}

class SingletonBehaviourTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override { AddScenes(engine); }
  std::string InstanceName() const {
    auto i = SingletonProbe::Instance();
    return i ? i->Owner().Name() : "";
  }
};

struct Case {
  const char* name;
  std::function<void(Engine&)> act;
  std::string instance;  // the registered object's name, "" for none
  const char* warning;   // the expected duplicate warning, or none
  int warnings;
  // Presence alone is checked: leaving a name out does not assert that the object is gone.
  std::vector<std::string> alive;  // objects expected after the act
};

TEST(SingletonBehaviourCases, RegistersTheFirstLiveObjectAndWarnsAboutLaterOnes) {
  const Case cases[] = {
      {"before any wake", [](Engine&) {}, "", nullptr, 0, {}},
      {"two in one scene",
       [](Engine& e) { e.LoadScene("two"); },
       "first",
       kProbeWarning,
       1,
       {"first", "second"}},
      {"duplicate is unloaded with its scene",
       [](Engine& e) {
         e.LoadScene("two");
         e.LoadScene("empty");
       },
       "first",
       kProbeWarning,
       1,
       {"first"}},
      {"kept one meets a copy in the next scene",
       [](Engine& e) {
         // Two warnings: one for second, and one for copy, which meets first still alive after the
         // load.
         e.LoadScene("two");
         e.LoadScene("copy");
       },
       "first",
       kProbeWarning,
       2,
       {"first", "copy"}},
      {"destroyed instance gives way to the next",
       [](Engine& e) {
         e.LoadScene("two");
         // With first gone no instance is live, so copy registers without a warning; the one
         // counted came from second. The last load shows that copy is now the kept one.
         e.DestroyNow(*e.Find("first"));
         e.LoadScene("copy");
         e.LoadScene("empty");
       },
       "copy",
       kProbeWarning,
       1,
       {"copy"}},
      {"foreign class with no live instance empties it and is kept",
       [](Engine& e) {
         // A ForeignProbe is no SingletonProbe, so the instance stays empty and no warning is
         // given, but the object still survives the load.
         e.CreateObject("foreign").AddComponent<ForeignProbe>();
         e.LoadScene("empty");
       },
       "",
       nullptr,
       0,
       {"foreign"}},
      {"foreign class while one is live names its own class",
       [](Engine& e) {
         MakeProbe(e, "probe");
         e.CreateObject("foreign").AddComponent<ForeignProbe>();
       },
       "probe",
       kForeignWarning,
       1,
       {"probe", "foreign"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine fresh;  // each case in an engine of its own, as a new process would be
    std::vector<engine::LogLine> warnings;
    // Subscribed before the scenes are added and the case runs, so no warning is missed.
    fresh.Logs().Subscribe([&](const engine::LogLine& l) {
      if (l.type == LogType::Warning) warnings.push_back(l);
    });
    AddScenes(fresh);
    c.act(fresh);
    fresh.Step();

    auto instance = SingletonProbe::Instance();
    EXPECT_EQ(instance ? instance->Owner().Name() : "", c.instance);
    // Must come before the loop: a case that expects no warnings has a null text, and a matching
    // count of 0 means the loop never compares a string with it.
    ASSERT_EQ(int(warnings.size()), c.warnings);
    for (auto& w : warnings) EXPECT_EQ(w.text, c.warning);
    for (auto& name : c.alive) EXPECT_NE(fresh.Find(name), nullptr) << name;
    if (instance) {
      EXPECT_TRUE(fresh.IsKeptAcrossLoads(instance->Owner()));
    }
  }
}

TEST_F(SingletonBehaviourTest, DuplicateIsNeitherCachedNorKeptButRunsItsOwnWakeCode) {
  engine.LoadScene("two");
  auto* second = engine.Find("second")->GetComponent<SingletonProbe>();
  auto* first = engine.Find("first")->GetComponent<SingletonProbe>();
  // The caches stay empty on a duplicate, so derived code that runs after the base's Awake cannot
  // rely on them there.
  EXPECT_FALSE(second->CachedObject());
  EXPECT_FALSE(second->CachedTransform());
  EXPECT_EQ(second->ownWakes, 1);
  EXPECT_FALSE(engine.IsKeptAcrossLoads(second->Owner()));
  EXPECT_TRUE(first->CachedObject().Is(&first->Owner()));
  EXPECT_TRUE(first->CachedTransform().Is(&first->GetTransform()));
}

TEST_F(SingletonBehaviourTest, ForeignClassCachesItsObject) {
  auto& foreign = engine.CreateObject("foreign").AddComponent<ForeignProbe>();
  // Caching and keeping do not depend on being the registered instance: a foreign class gets both
  // when none is live.
  EXPECT_TRUE(foreign.CachedObject().Is(&foreign.Owner()));
  EXPECT_TRUE(engine.IsKeptAcrossLoads(foreign.Owner()));
}

TEST_F(SingletonBehaviourTest, KeepingANonRootManagerKeepsItsRoot) {
  SceneObject& root = engine.CreateObject("Managers");
  // The component sits on a child, but the load must spare the whole tree, so the root is looked
  // up as well as the instance.
  engine.CreateObject("audio", &root.GetTransform()).AddComponent<SingletonProbe>();
  engine.LoadScene("empty");
  EXPECT_NE(engine.Find("Managers"), nullptr);
  EXPECT_EQ(InstanceName(), "audio");
}

TEST(SingletonBehaviourEngines, NoRegistrationSurvivesIntoTheNextEngine) {
  {
    // The inner scope destroys this engine before the second one is made. The assertion inside
    // proves there was a registration to clear.
    Engine first;
    MakeProbe(first, "probe");
    ASSERT_TRUE(SingletonProbe::Instance());
  }
  Engine second;
  EXPECT_FALSE(SingletonProbe::Instance());
  EXPECT_EQ(SingletonProbe::Instance(), Ref<SingletonProbe>());
}

}  // namespace
