// The lifecycle rules, as a table of scenarios with the callbacks they must
// produce, in order.

#include <functional>

#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

// Runs short scenarios against an engine and compares the callbacks that fire with a written list.
// Recorder components append one line per callback to the shared journal, some scenarios add
// marker lines, and the whole vector is compared, so a missing, extra or misplaced callback fails.
// The journal is global and outlives each test: a test that reads it has to clear it first, and
// clearing it again midway drops the set-up's lines.
std::vector<std::string> journal;

struct Recorder : Behaviour {
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  // Name() gives the owning object's name, so Awake on object "a" is written as "a.Awake".
  void Note(const char* step) { journal.push_back(Name() + "." + step); }
};

// Hides its own object while waking.
struct HidesInAwake : Recorder {
  void Awake() override {
    Recorder::Awake();
    // Runs after the note and before the engine gets to OnEnable, so the active state has to be
    // looked at again once Awake returns.
    Owner().SetActive(false);
  }
};

// Disables itself in its first update.
struct DisablesInUpdate : Recorder {
  void Update() override {
    Recorder::Update();
    // OnDisable runs inside this call, so it follows the Update line and the same frame's
    // LateUpdate is skipped.
    SetEnabled(false);
  }
};

using Strings = std::vector<std::string>;

struct Case {
  const char* name;
  std::function<void(Engine&)> run;
  Strings expected;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class Lifecycle : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Lifecycle, CallbacksInOrder) {
  journal.clear();
  GetParam().run(engine);
  EXPECT_EQ(journal, GetParam().expected);
}

const Case kCases[] = {
    {"WakeAndEnableInsideAddComponent",
     [](Engine& e) {
       auto& o = e.CreateObject("a");
       o.AddComponent<Recorder>();
       // Comes last in the expected list only if both callbacks ran before AddComponent returned.
       journal.push_back("returned");
     },
     {"a.Awake", "a.OnEnable", "returned"}},
    {"InactiveObjectNeverWakes",
     [](Engine& e) {
       auto& o = e.CreateObject("a", nullptr, false);
       o.AddComponent<Recorder>();
       e.Step();
     },
     {}},
    {"WakeOnFirstActivationOnly",
     [](Engine& e) {
       auto& o = e.CreateObject("a", nullptr, false);
       o.AddComponent<Recorder>();
       o.SetActive(true);
       o.SetActive(false);
       o.SetActive(true);
     },
     {"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}},
    {"SetActiveWithoutChangeRunsNothing",
     [](Engine& e) {
       auto& o = e.CreateObject("a");
       o.AddComponent<Recorder>();
       journal.clear();
       o.SetActive(true);
       auto& child = e.CreateObject("c", &o.GetTransform(), true);
       child.AddComponent<Recorder>();
       journal.clear();
       child.SetActive(true);
     },
     {}},
    {"StartOnceBeforeFirstUpdate",
     [](Engine& e) {
       e.CreateObject("a").AddComponent<Recorder>();
       e.Step();
       e.Step();
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}},
    {"DisabledComponentWakesButIsNotEnabledOrStarted",
     [](Engine& e) {
       auto& o = e.CreateObject("a", nullptr, false);
       // The flag goes off before the object has ever been active. Awake needs just the active
       // object, while OnEnable and Start also need the enabled component.
       o.AddComponent<Recorder>().SetEnabled(false);
       o.SetActive(true);
       e.Step();
     },
     {"a.Awake"}},
    {"UpdatesOnlyWhileEnabledAndActive",
     [](Engine& e) {
       auto& o = e.CreateObject("a");
       auto& r = o.AddComponent<Recorder>();
       e.Step();
       journal.clear();
       r.SetEnabled(false);
       e.Step();
       r.SetEnabled(true);
       o.SetActive(false);
       e.Step();
     },
     {"a.OnDisable", "a.OnEnable", "a.OnDisable"}},
    {"ParentDeactivationDisablesChildrenOnce",
     [](Engine& e) {
       auto& p = e.CreateObject("p");
       auto& c = e.CreateObject("c", &p.GetTransform());
       c.AddComponent<Recorder>();
       c.SetActive(false);
       // c is already off by its own flag, so hiding its parent must not bring a second OnDisable.
       p.SetActive(false);
       c.SetActive(true);  // still under an inactive parent: nothing
       p.SetActive(true);
     },
     {"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}},
    {"ReparentingUnderInactiveContainerDisables",
     [](Engine& e) {
       auto& pool = e.CreateObject("pool", nullptr, false);
       auto& o = e.CreateObject("o");
       o.AddComponent<Recorder>();
       // o's own flag stays on; what changes is the state it inherits, so moving it under the
       // inactive pool disables it and moving it out enables it.
       o.GetTransform().SetParent(&pool.GetTransform());
       o.GetTransform().SetParent(nullptr);
     },
     {"o.Awake", "o.OnEnable", "o.OnDisable", "o.OnEnable"}},
    {"HidingInOwnWakeDefersEnableAndStart",
     [](Engine& e) {
       auto& o = e.CreateObject("a", nullptr, false);
       o.AddComponent<HidesInAwake>();
       o.SetActive(true);
       // Nothing starts here: Awake hid the object, so OnEnable was held back and Start with it.
       // The later activation goes straight to OnEnable without waking again.
       e.Step();
       journal.push_back("show");
       o.SetActive(true);
       e.Step();
     },
     {"a.Awake", "show", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}},
    {"DisablingInOwnUpdateStopsFurtherCallbacks",
     [](Engine& e) {
       e.CreateObject("a").AddComponent<DisablesInUpdate>();
       e.Step();
       e.Step();
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.OnDisable"}},
    {"DestroyDisablesThenDestroys",
     [](Engine& e) {
       auto& o = e.CreateObject("a");
       o.AddComponent<Recorder>();
       e.Destroy(o);
       e.Step();
     },
     {"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}},
    {"AddedDuringUpdateStartsNextFrame",
     [](Engine& e) {
       struct Spawner : Recorder {
         void Update() override {
           Recorder::Update();
           // b wakes inside a's Update, which puts its Awake and OnEnable before a.LateUpdate, but
           // it gets no Start or update in this frame. In the next frame b.Start comes before
           // a.Update. Without the flag the second Step would create another b.
           if (!spawned) GetEngine().CreateObject("b").AddComponent<Recorder>();
           spawned = true;
         }
         bool spawned = false;
       };
       e.CreateObject("a").AddComponent<Spawner>();
       e.Step();
       e.Step();
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate",
      "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
};

// GoogleTest requires these names to be unique and made of letters, digits or underscores, so case
// names cannot hold spaces.
INSTANTIATE_TEST_SUITE_P(Rules, Lifecycle, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A scene load wakes its objects one by one: a wake that hides a later object
// keeps that object from waking at all.
TEST_F(EngineTest, SceneLoadWakesObjectsOneByOne) {
  journal.clear();
  struct HidesPanel : Recorder {
    void Awake() override {
      Recorder::Awake();
      if (auto* panel = GetEngine().Find("panel")) panel->SetActive(false);
    }
  };
  engine.AddScene("menu", [](Engine& e) {
    e.CreateObject("root").AddComponent<HidesPanel>();
    e.CreateObject("panel").AddComponent<Recorder>();
    // Journalled before root.Awake: during a load, waking waits until the builder has returned,
    // unlike the immediate wake inside AddComponent elsewhere.
    journal.push_back("built");
  });
  ASSERT_TRUE(engine.LoadScene("menu"));
  EXPECT_EQ(journal, (Strings{"built", "root.Awake", "root.OnEnable"}));
  SceneObject* panel = nullptr;
  // Find sees active objects only, so the hidden panel is looked up among the roots with inactive
  // ones included.
  for (auto* r : engine.RootObjects(true))
    if (r->Name() == "panel") panel = r;
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->GetComponent<Recorder>()->HasWoken());
}

TEST_F(EngineTest, SceneLoadKeepsOnlyKeptRoots) {
  auto& kept = engine.CreateObject("kept");
  auto& child = engine.CreateObject("child", &kept.GetTransform());
  auto& gone = engine.CreateObject("gone");
  engine.KeepAcrossLoads(child);  // keeps its whole root
  // Taken before the load, since the plain reference to gone may no longer be used after it.
  Ref<SceneObject> keptRef(kept), goneRef(gone);
  engine.AddScene("next", [](Engine& e) { e.CreateObject("fresh"); });
  engine.LoadScene("next");
  EXPECT_TRUE(keptRef);
  EXPECT_FALSE(goneRef);
  EXPECT_NE(engine.Find("fresh"), nullptr);
  EXPECT_FALSE(engine.LoadScene("nowhere"));
  EXPECT_EQ(CountLines(LogType::Error, "nowhere"), 1);
}

TEST_F(EngineTest, ExecutionOrderThenCreationOrder) {
  journal.clear();
  struct Early : Recorder {};
  struct Late : Recorder {};
  SetExecutionOrder(typeid(Early), -10);
  SetExecutionOrder(typeid(Late), 10);
  // Created first but ordered last: the number set for the type outranks creation order. Plain
  // Recorder is given no number and runs between -10 and 10.
  engine.CreateObject("late").AddComponent<Late>();
  engine.CreateObject("plain1").AddComponent<Recorder>();
  engine.CreateObject("early").AddComponent<Early>();
  engine.CreateObject("plain2").AddComponent<Recorder>();
  // The first frame also runs Start, so its lines are dropped and the second frame is compared.
  engine.Step();
  journal.clear();
  engine.Step();
  EXPECT_EQ(journal, (Strings{"early.Update", "plain1.Update", "plain2.Update", "late.Update",
                              "early.LateUpdate", "plain1.LateUpdate", "plain2.LateUpdate",
                              "late.LateUpdate"}));
}

TEST_F(EngineTest, ExceptionInOneUpdateIsLoggedAndOthersStillRun) {
  journal.clear();
  struct Throws : Behaviour {
    void Update() override { throw std::runtime_error("boom"); }
  };
  auto& parent = engine.CreateObject("level");
  // Placed under a parent so that the log must show the full path "level/bad", and created before
  // good so that good's update comes after the throw.
  engine.CreateObject("bad", &parent.GetTransform()).AddComponent<Throws>();
  engine.CreateObject("good").AddComponent<Recorder>();
  engine.Step();
  EXPECT_EQ(CountLines(LogType::Exception, "boom"), 1);
  for (auto& l : lines) {
    if (l.type != LogType::Exception) continue;
    EXPECT_NE(l.stack.find("level/bad"), std::string::npos) << l.stack;
  }
  EXPECT_NE(std::find(journal.begin(), journal.end(), "good.Update"), journal.end());
  // A throw does not disable the component: it runs and throws again, giving a second line.
  engine.Step();
  EXPECT_EQ(CountLines(LogType::Exception, "boom"), 2);
}

}  // namespace
}  // namespace engine::testing
