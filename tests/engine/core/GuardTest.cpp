// The engine's one catch: whatever a callback throws, standard or not, is
// logged once with the object's path, and the frame goes on. Following a
// destroyed object's ref is one of those throws.

#include "engine/core/Event.h"
#include "engine/core/Handlers.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

struct ThrowsInt : Behaviour {
  std::string where;
  void Awake() override { Maybe("Awake"); }
  void OnEnable() override { Maybe("OnEnable"); }
  void Start() override { Maybe("Start"); }
  void Update() override { Maybe("Update"); }
  void LateUpdate() override { Maybe("LateUpdate"); }
  void OnGUI() override { Maybe("OnGUI"); }
  void Fails() { throw 42; }
  void Maybe(const char* step) {
    if (where == step) throw 42;
  }
};
ENGINE_HANDLER(ThrowsInt, Fails);

struct Counts : Behaviour {
  int updates = 0;
  void Update() override { ++updates; }
};

class GuardTest : public EngineTest {
 protected:
  // An object "level/bad" and a healthy behaviour on "good".
  ThrowsInt& Bad(std::string step, bool active = true) {
    auto& level = engine.CreateObject("level");
    auto& bad = engine.CreateObject("bad", &level.GetTransform(), active);
    auto& t = bad.AddComponent<ThrowsInt>();
    t.where = std::move(step);
    if (!active) bad.SetActive(true);
    good = &engine.CreateObject("good").AddComponent<Counts>();
    return t;
  }
  void ExpectOneLineAt(std::string_view path) {
    EXPECT_EQ(CountLines(LogType::Exception, "unknown exception"), 1);
    for (auto& l : lines)
      if (l.type == LogType::Exception) {
        EXPECT_NE(l.stack.find(path), std::string::npos) << l.stack;
      }
  }
  Counts* good = nullptr;
};

TEST_F(GuardTest, ANonStandardThrowInAnyLifecycleStepIsLoggedOnceAndTheFrameGoesOn) {
  for (const char* step : {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnGUI"}) {
    SCOPED_TRACE(step);
    lines.clear();
    for (SceneObject* root : engine.RootObjects(true)) engine.DestroyNow(*root);
    Bad(step, false);
    engine.Step();
    ExpectOneLineAt("level/bad");
    EXPECT_EQ(good->updates, 1);
  }
}

TEST_F(GuardTest, ThrowsFromHandlersByNameAndTimedCallsAreCaught) {
  ThrowsInt& bad = Bad("");
  engine.Step();
  EXPECT_NO_THROW(bad.Owner().SendMessage("Fails"));
  ExpectOneLineAt("level/bad");
  lines.clear();
  bad.Invoke("Fails", 0);
  bad.InvokeRepeating("Fails", 0, 1.0f / 60);
  EXPECT_NO_THROW(engine.Step());
  EXPECT_EQ(CountLines(LogType::Exception, "unknown exception"), 2);
  EXPECT_NO_THROW(engine.Step());
  EXPECT_EQ(CountLines(LogType::Exception, "unknown exception"), 3);  // it keeps repeating
  EXPECT_EQ(good->updates, 3);
}

TEST_F(GuardTest, FrameHooksAndEventHandlersThatThrowLetTheOthersRun) {
  int hooks = 0, handlers = 0;
  engine.AddFrameHook(FrameHook::FrameStart, [] { throw 42; });
  engine.AddFrameHook(FrameHook::FrameStart, [&] { ++hooks; });
  Event<int> event;
  event.Subscribe([](int) { throw 42; });
  event.Subscribe([&](int v) { handlers += v; });
  EXPECT_NO_THROW(engine.Step());
  EXPECT_NO_THROW(event(2));
  EXPECT_EQ(hooks, 1);
  EXPECT_EQ(handlers, 2);
  EXPECT_EQ(CountLines(LogType::Exception, "unknown exception"), 2);
}

// Reads its target's name every frame; the target is destroyed under it.
struct FollowsStaleRef : Behaviour {
  Ref<SceneObject> target;
  int reached = 0;
  void Update() override {
    (void)target->Name();
    ++reached;
  }
};

TEST_F(GuardTest, FollowingADestroyedRefStopsThatCallbackAndIsLoggedOnceByName) {
  auto& target = engine.CreateObject("Doomed Gate");
  auto& follower = engine.CreateObject("follower").AddComponent<FollowsStaleRef>();
  follower.target = &target;
  auto& other = engine.CreateObject("other").AddComponent<Counts>();
  engine.Step();
  EXPECT_EQ(follower.reached, 1);
  engine.Destroy(target);
  Steps(3);  // the memory is long gone after the first of these
  EXPECT_EQ(follower.reached, 1);
  EXPECT_EQ(other.updates, 4);
  EXPECT_EQ(CountLines(LogType::Exception, "Doomed Gate"), 1);
  EXPECT_EQ(CountLines(LogType::Exception), 1);
  Ref<SceneObject> empty;
  EXPECT_THROW((void)empty->Name(), DeadRefError);
}

// Two classes of one line that answer the same handler name.
struct BaseReceiver : Behaviour {
  std::string got;
  void Ping() { got = "base"; }
};
struct DerivedReceiver : BaseReceiver {
  void PingDerived() { got = "derived"; }
};

TEST_F(EngineTest, HandlerResolutionFollowsOrderThenClassNameNotRegistrationOrder) {
  // Registered derived first, then base: the base's order decides.
  Handlers<DerivedReceiver>::Add<&DerivedReceiver::PingDerived>("PingA", 1);
  Handlers<BaseReceiver>::Add<&BaseReceiver::Ping>("PingA", 0);
  Handlers<BaseReceiver>::Add<&BaseReceiver::Ping>("PingB", 2);
  Handlers<DerivedReceiver>::Add<&DerivedReceiver::PingDerived>("PingB", 1);
  // At equal orders the class name sorts: "BaseReceiver" before "DerivedReceiver".
  Handlers<DerivedReceiver>::Add<&DerivedReceiver::PingDerived>("PingC");
  Handlers<BaseReceiver>::Add<&BaseReceiver::Ping>("PingC");
  auto& r = engine.CreateObject("r").AddComponent<DerivedReceiver>();
  for (auto [name, want] : {std::pair{"PingA", "derived"}, {"PingB", "base"}, {"PingC", "base"}}) {
    r.got.clear();
    EXPECT_TRUE(CallHandler(r, name));
    EXPECT_EQ(r.got, want) << name;
  }
  auto& b = engine.CreateObject("b").AddComponent<BaseReceiver>();
  EXPECT_TRUE(CallHandler(b, "PingA"));
  EXPECT_EQ(b.got, "base");
}

// A service first made inside a hook adds hooks of its own.
struct LateService : EngineService {
  explicit LateService(Engine& e) {
    for (int i = 0; i < 64; ++i) e.AddFrameHook(FrameHook::FrameStart, [this] { ++runs; });
  }
  int runs = 0;
};

TEST_F(EngineTest, HooksAddedDuringAHookJoinAtTheNextFrame) {
  int outer = 0;
  engine.AddFrameHook(FrameHook::FrameStart, [&] {
    engine.Service<LateService>();
    ++outer;  // this hook's own state is still where it was
  });
  engine.Step();
  EXPECT_EQ(engine.Service<LateService>().runs, 0);
  engine.Step();
  EXPECT_EQ(outer, 2);
  EXPECT_EQ(engine.Service<LateService>().runs, 64);
}

// Services made from inside another's constructor, and gone newest first.
std::vector<std::string> g_gone;
struct Inner : EngineService {
  explicit Inner(Engine&) {}
  ~Inner() override { g_gone.push_back("Inner"); }
};
struct Outer : EngineService {
  explicit Outer(Engine& e) : inner(e.Service<Inner>()) {}
  ~Outer() override {
    g_gone.push_back("Outer");
    EXPECT_EQ(&Engine::Current().Service<Inner>(), &inner);  // older ones are still there
  }
  Inner& inner;
};

TEST(EngineServices, ServicesAreFoundByTypeAndGoNewestFirst) {
  g_gone.clear();
  {
    Engine engine;
    Outer& outer = engine.Service<Outer>();
    EXPECT_EQ(&engine.Service<Inner>(), &outer.inner);
    EXPECT_EQ(&engine.Service<Outer>(), &outer);
  }
  EXPECT_EQ(g_gone, (std::vector<std::string>{"Outer", "Inner"}));
  Engine again;  // a new engine makes new services
  EXPECT_NE(&again.Service<Inner>(), nullptr);
}

}  // namespace
}  // namespace engine::testing
