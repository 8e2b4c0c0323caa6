/*
 * Exercises object lifetime, ids, lookups, calls by handler name, timed calls, events and the log
 * against a live engine. Counter and Spawner are the probes: the macros below them register
 * methods by name, SendMessage, CallHandler and Invoke look those names up, and the tests read the
 * counts back. Destroy makes a Ref read absent at once while the memory goes in a later Step, so a
 * destroyed object is checked through a Ref, not its old reference. The last test makes its own
 * engines, because it follows them through their destruction.
 */
#include <set>

#include "engine/core/Event.h"
#include "engine/core/Handlers.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

struct Counter : Behaviour {
  int calls = 0;
  Object* lastArg = nullptr;
  void Tick() { ++calls; }
  void WithArg(SceneObject& o) { lastArg = &o; }
};
ENGINE_HANDLER(Counter, Tick);
ENGINE_HANDLER(Counter, WithArg);

// Registers no handler of its own, so a lookup on it has to reach Counter's.
struct DerivedCounter : Counter {};

// Each call asks for many more timed calls, one of them to a handler it lacks.
struct Spawner : Behaviour {
  int calls = 0;
  void Spread() {
    // Only the first call spreads; the rest just count, or each of the 200 would add 200 more.
    if (calls++ > 0) return;
    for (int i = 0; i < 200; ++i) Invoke("Spread", 0);
    Invoke("NoSuchHandlerWithALongName", 0);
  }
};
ENGINE_HANDLER(Spawner, Spread);

TEST_F(EngineTest, RefReadsAbsentOnceDestroyed) {
  auto& o = engine.CreateObject("o");
  auto& c = o.AddComponent<Counter>();
  Ref<SceneObject> ref(o);
  Ref<Counter> cref(c);
  Ref<Behaviour> base = cref;
  EXPECT_TRUE(ref && cref && base);
  engine.Destroy(o);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(cref);
  EXPECT_FALSE(base);
  EXPECT_TRUE(ref == nullptr);
  engine.Step();  // memory goes; the refs still answer
  EXPECT_FALSE(ref);
  EXPECT_EQ(cref.Get(), nullptr);
}

TEST_F(EngineTest, DestroyDetachesAtOnceAndTakesTheSubtree) {
  auto& parent = engine.CreateObject("parent");
  auto& a = engine.CreateObject("a", &parent.GetTransform());
  engine.CreateObject("b", &a.GetTransform());
  Ref<Transform> b(parent.GetTransform().Find("a/b"));
  ASSERT_TRUE(b);
  engine.Destroy(a);
  EXPECT_EQ(parent.GetTransform().ChildCount(), 0);
  EXPECT_FALSE(b);
  EXPECT_EQ(engine.Find("a"), nullptr);
}

TEST_F(EngineTest, DestroyNowOutsideAFrameFreesAtOnce) {
  auto& o = engine.CreateObject("o");
  o.AddComponent<Counter>();
  Ref<SceneObject> ref(o);
  engine.DestroyNow(o);
  EXPECT_FALSE(ref);
  engine.Step();
}

TEST_F(EngineTest, IdsAreUniqueAcrossSlotChunksAndMoveOnWhenASlotIsReused) {
  std::vector<SceneObject*> made;
  std::set<uint32_t> slots;
  for (int i = 0; i < 5000; ++i) {  // more than one chunk of slots
    made.push_back(&engine.CreateObject("o"));
    slots.insert(made.back()->Id().slot);
    slots.insert(made.back()->GetTransform().Id().slot);
  }
  // Each object takes two slots, its own and its Transform's: 2 * 5000 = 10000.
  EXPECT_EQ(slots.size(), 10000u);
  const ObjectId first = made.front()->Id();
  EXPECT_EQ(made.front()->Id(), first);
  for (SceneObject* o : made) engine.DestroyNow(*o);
  const ObjectId reused = engine.CreateObject("again").Id();
  // The new object lands in a slot seen before, yet its id must be a new one: the slot number
  // alone does not tell two objects apart.
  EXPECT_TRUE(slots.count(reused.slot));
  EXPECT_NE(reused, first);
}

TEST_F(EngineTest, EveryLiveObjectIsListedWithItsKind) {
  auto& o = engine.CreateObject("o");
  o.AddComponent<Counter>();
  // No Step runs after this, so the listing must already leave out an object whose memory may
  // still be there.
  engine.Destroy(engine.CreateObject("gone"));
  std::vector<std::string> kinds;
  engine.ForEachObject([&](Object& obj) { kinds.push_back(std::string(obj.ClassName())); });
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<std::string>{"Counter", "SceneObject", "Transform"}));
}

TEST_F(EngineTest, ComponentDestroyLeavesTheObject) {
  auto& o = engine.CreateObject("o");
  auto& c = o.AddComponent<Counter>();
  engine.Destroy(c);
  EXPECT_EQ(o.GetComponent<Counter>(), nullptr);
  // Zero although the object still has its Transform, which is not counted.
  EXPECT_EQ(o.ComponentCount(), 0u);
}

TEST_F(EngineTest, LookupsByNamePathTagAndType) {
  auto& root = engine.CreateObject("UI Root");
  auto& hidden = engine.CreateObject("Hidden", &root.GetTransform(), false);
  // Deep's own flag is on, but its inactive parent keeps it out of the active-only lookups until
  // Hidden is shown.
  auto& deep = engine.CreateObject("Deep", &hidden.GetTransform());
  deep.SetTag("Marker");
  deep.AddComponent<DerivedCounter>();
  root.AddComponent<Counter>();

  EXPECT_EQ(root.GetTransform().Find("Hidden/Deep"), &deep.GetTransform());  // inactive included
  EXPECT_EQ(root.GetTransform().Find("Hidden/None"), nullptr);
  EXPECT_EQ(root.GetTransform().FindDescendant("Deep"), &deep.GetTransform());
  EXPECT_EQ(engine.Find("Deep"), nullptr);  // global find: active only
  EXPECT_EQ(engine.FindWithTag("Marker"), nullptr);
  hidden.SetActive(true);
  EXPECT_EQ(engine.Find("Deep"), &deep);
  EXPECT_EQ(engine.FindWithTag("Marker"), &deep);

  std::vector<Counter*> found;
  root.GetComponentsInChildren(found);
  ASSERT_EQ(found.size(), 2u);  // self first, then children; derived classes count
  EXPECT_EQ(found[0]->Name(), "UI Root");
  EXPECT_EQ(found[1]->Name(), "Deep");
  // The search starts at the object itself, so Deep's own Counter wins over the root's.
  EXPECT_EQ(deep.GetComponentInParent<Counter>()->Name(), "Deep");
  EXPECT_EQ(engine.FindComponent<DerivedCounter>(), deep.GetComponent<DerivedCounter>());
  EXPECT_EQ(deep.Path(), "UI Root/Hidden/Deep");
  EXPECT_EQ(deep.GetComponent<Counter>()->ClassName(), "DerivedCounter");
}

TEST_F(EngineTest, SiblingOrderIsStable) {
  auto& p = engine.CreateObject("p");
  for (const char* n : {"a", "b", "c"}) engine.CreateObject(n, &p.GetTransform());
  Transform& t = p.GetTransform();
  t.Child(2).SetSiblingIndex(0);
  EXPECT_EQ(t.Child(0).Name(), "c");
  EXPECT_EQ(t.Child(1).Name(), "a");
  EXPECT_EQ(t.Child(1).SiblingIndex(), 1);
}

TEST_F(EngineTest, HandlersByNameServeDerivedClassesAndTakeAnArgument) {
  auto& o = engine.CreateObject("o");
  auto& c = o.AddComponent<DerivedCounter>();
  EXPECT_TRUE(o.SendMessage("Tick"));
  EXPECT_EQ(c.calls, 1);
  EXPECT_TRUE(CallHandler(c, "WithArg", &o));
  EXPECT_EQ(c.lastArg, &o);
  EXPECT_FALSE(CallHandler(c, "Missing"));
}

TEST_F(EngineTest, InvokeRunsInGameTimeAndRepeatsWhileInactive) {
  auto& o = engine.CreateObject("o");
  auto& c = o.AddComponent<Counter>();
  c.InvokeRepeating("Tick", 1, 1);
  Steps(59);
  EXPECT_EQ(c.calls, 0);
  engine.Step();  // t = 1
  EXPECT_EQ(c.calls, 1);
  o.SetActive(false);
  // Timed calls go on while the object is inactive: 60 frames of 1/60 s bring t = 2 and the second
  // call.
  Steps(60);
  EXPECT_EQ(c.calls, 2);
  EXPECT_TRUE(c.IsInvoking("Tick"));
  c.CancelInvoke("Tick");
  Steps(60);
  EXPECT_EQ(c.calls, 2);

  c.Invoke("Tick", 0.5f);
  Time::SetTimeScale(0);
  // At scale 0 game time stands still, so these frames use up none of the delay; the 30 frames
  // after them are the 0.5 s.
  Steps(60);
  EXPECT_EQ(c.calls, 2);
  Time::SetTimeScale(1);
  Steps(30);
  EXPECT_EQ(c.calls, 3);

  c.Invoke("Nope", 0);
  engine.Step();
  EXPECT_EQ(CountLines(LogType::Error, "Nope"), 1);
}

TEST_F(EngineTest, InvokeEndsWithTheComponent) {
  auto& c = engine.CreateObject("o").AddComponent<Counter>();
  c.InvokeRepeating("Tick", 0, 0.1f);
  engine.Step();
  engine.Destroy(c);
  Steps(30);
  EXPECT_EQ(CountLines(LogType::Error), 0);
}

TEST_F(EngineTest, TimedCallsAddedWhileTheyRunJoinTheNextFrame) {
  auto& s = engine.CreateObject("o").AddComponent<Spawner>();
  s.Invoke("Spread", 0);
  s.Invoke("NoSuchHandlerWithALongName", 0);
  engine.Step();  // the calls it adds are due, but run from the next frame on
  EXPECT_EQ(s.calls, 1);
  EXPECT_EQ(CountLines(LogType::Error, "has no handler 'NoSuchHandlerWithALongName'"), 1);
  // Runs the 200 added calls, so 1 + 200 = 201, and the added bad name, which logs the second
  // error. An unknown name is reported when its call falls due, not when it is asked for. These
  // calls add no more, so the third Step changes nothing.
  engine.Step();
  EXPECT_EQ(s.calls, 201);
  EXPECT_EQ(CountLines(LogType::Error, "has no handler 'NoSuchHandlerWithALongName'"), 2);
  engine.Step();
  EXPECT_EQ(s.calls, 201);
}

TEST_F(EngineTest, EventsCallInOrderAndDropDestroyedOwners) {
  Event<int> changed;
  std::vector<int> heard;
  EXPECT_FALSE(changed.HasSubscribers());
  auto& owner = engine.CreateObject("listener");
  int first = changed.Subscribe([&](int v) { heard.push_back(v); });
  // Tied to owner's life: the value 1 is heard as 1 and 10, but after Destroy the value 2 is heard
  // just as 2. The dead owner's entry no longer counts as a subscriber either.
  changed.Subscribe([&](int v) { heard.push_back(v * 10); }, Ref<Object>(owner));
  EXPECT_TRUE(changed.HasSubscribers());
  changed(1);
  engine.Destroy(owner);
  changed(2);
  changed.Unsubscribe(first);
  changed(3);
  EXPECT_EQ(heard, (std::vector<int>{1, 10, 2}));
  EXPECT_FALSE(changed.HasSubscribers());
}

TEST_F(EngineTest, LogDeliversInOrderWithContext) {
  auto& o = engine.CreateObject("ctx");
  Log::Warning("first", Ref<Object>(o));
  Log::Info("second");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].type, LogType::Warning);
  EXPECT_EQ(lines[0].context.Get(), &o);
  EXPECT_EQ(lines[1].text, "second");
  // Pins the number itself, so a type inserted before Exception fails here.
  EXPECT_EQ(int(LogType::Exception), 4);
}

// Lines are built in buffers the log keeps: a line written by a subscriber
// while it hears one must leave the line it hears intact.
TEST_F(EngineTest, ASubscriberMayLogSubscribeAndUnsubscribeWhileHearingALine) {
  auto& o = engine.CreateObject("ctx");
  std::vector<std::string> laterHeard;
  std::string afterNested;
  Object* contextAfterNested = nullptr;
  int self = 0;
  self = Log::Subscribe([&](const LogLine& line) {
    // Also ends the nesting: the inner line comes back to this same subscriber, which must not log
    // again.
    if (line.text != "outer") return;
    Log::Join(LogType::Info, {"inner ", "line"});
    afterNested = line.text;
    contextAfterNested = line.context.Get();
    // Added in the middle of a delivery, so it hears neither the inner line nor the outer one,
    // just "next".
    Log::Subscribe([&](const LogLine& l) { laterHeard.push_back(l.text); });
    // Removes the subscriber that is running, which has to stay intact until it returns.
    Log::Unsubscribe(self);
  });
  Log::Warning("outer", Ref<Object>(o));
  Log::Info("next");
  EXPECT_EQ(afterNested, "outer");
  EXPECT_EQ(contextAfterNested, &o);
  std::vector<std::string> texts;
  for (auto& l : lines) texts.push_back(l.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"outer", "inner line", "next"}));
  EXPECT_EQ(laterHeard, (std::vector<std::string>{"next"}));
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

int g_resets = 0;

TEST(EngineLifetime, EnginesComeAndGoWithoutLeakingState) {
  // Static, so a repeated run in one process does not add the hook twice.
  static const bool registered = [] {
    Engine::AddResetHook([] { ++g_resets; });
    return true;
  }();
  (void)registered;
  Ref<SceneObject> stale;
  // Engines made earlier in the process may have raised the count already, so the check uses the
  // difference.
  const int before = g_resets;
  {
    Engine first;
    stale = Ref<SceneObject>(first.CreateObject("o"));
    EXPECT_TRUE(stale);
    EXPECT_EQ(Engine::TryCurrent(), &first);
  }
  EXPECT_EQ(Engine::TryCurrent(), nullptr);
  EXPECT_FALSE(stale);  // the engine is gone; the ref still answers
  Engine second;
  EXPECT_FALSE(stale);
  EXPECT_EQ(second.RootObjects(true).size(), 0u);
  EXPECT_EQ(g_resets - before, 3);  // made, gone, made
}

}  // namespace
}  // namespace engine::testing
