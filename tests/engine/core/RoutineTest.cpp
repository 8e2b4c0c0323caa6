#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

struct Host : Behaviour {
  std::vector<std::string> log;

  Routine Steps(int n, std::string tag) {
    for (int i = 0; i < n; ++i) {
      log.push_back(tag + std::to_string(i));
      co_await NextFrame();
    }
    log.push_back(tag + "end");
  }
  Routine WaitGame(double t) {
    co_await Seconds(t);
    log.push_back("game@" + std::to_string(Time::FrameCount()));
  }
  Routine WaitReal(double t) {
    co_await RealSeconds(t);
    log.push_back("real@" + std::to_string(Time::FrameCount()));
  }
  Routine HideSelfThenContinue() {
    log.push_back("before");
    Owner().SetActive(false);
    log.push_back("same segment");
    co_await NextFrame();
    log.push_back("never");
  }
  Routine Await(RoutineHandle other) {
    co_await other;
    log.push_back("resumed@" + std::to_string(Time::FrameCount()));
  }
  Routine Never() {
    co_await Until([] { return false; });
  }
  Routine EndFrame() {
    co_await EndOfFrame();
    log.push_back("end of frame " + std::to_string(Time::FrameCount()));
  }
};

// Until's shape: a predicate that owns memory is refused inside co_await (g++ 12
// frees its captures twice there) and taken by name; one that only refers is
// fine in place.
using Owning = decltype([s = std::string("owned")] { return s.empty(); });
using Referring = decltype([p = static_cast<const bool*>(nullptr), n = 3] { return *p && n > 0; });
static_assert(!std::is_constructible_v<Until<Owning>, Owning>);
static_assert(std::is_constructible_v<Until<Owning>, Owning&>);
static_assert(std::is_constructible_v<Until<Referring>, Referring>);
static_assert(std::is_constructible_v<Until<bool (*)()>, bool (*)()>);

class RoutineTest : public EngineTest {
 protected:
  Host& host = engine.CreateObject("host").AddComponent<Host>();
};

TEST_F(RoutineTest, FirstSegmentRunsInsideStart) {
  host.StartRoutine(host.Steps(2, "s"));
  EXPECT_EQ(host.log, (std::vector<std::string>{"s0"}));
  engine.Step();
  engine.Step();
  EXPECT_EQ(host.log, (std::vector<std::string>{"s0", "s1", "send"}));
}

TEST_F(RoutineTest, NextFrameNeverResumesInTheFrameItWasAskedIn) {
  struct Starter : Behaviour {
    Host* host = nullptr;
    void Update() override {
      if (Time::FrameCount() == 0) host->StartRoutine(host->Steps(1, "u"));
    }
  };
  engine.CreateObject("s").AddComponent<Starter>().host = &host;
  engine.Step();  // started in frame 0's update; its routine step must not resume it
  EXPECT_EQ(host.log, (std::vector<std::string>{"u0"}));
  engine.Step();
  EXPECT_EQ(host.log, (std::vector<std::string>{"u0", "uend"}));
}

TEST_F(RoutineTest, GameSecondsHoldAtScaleZeroWhileRealSecondsRun) {
  host.StartRoutine(host.WaitGame(0.25));
  host.StartRoutine(host.WaitReal(0.25));
  Time::SetTimeScale(0);
  Steps(30);
  EXPECT_EQ(host.log, (std::vector<std::string>{"real@14"}));  // 15 frames of 1/60 s
  Time::SetTimeScale(1);
  Steps(15);
  EXPECT_EQ(host.log.back(), "game@44");
  EXPECT_EQ(engine.GetTime().deltaTime, 1.0f / 60);
}

TEST_F(RoutineTest, StopByNameStopsEveryRoutineOfThatName) {
  host.StartRoutine("_Tick", host.Steps(5, "a"));
  host.StartRoutine("_Tick", host.Steps(5, "b"));
  host.StartRoutine("_Other", host.Steps(5, "c"));
  host.StopRoutine("_Tick");
  host.StopRoutine("_Unknown");
  engine.Step();
  EXPECT_EQ(host.log, (std::vector<std::string>{"a0", "b0", "c0", "c1"}));
}

TEST_F(RoutineTest, DeactivationStopsRoutinesAlsoFromInside) {
  host.StartRoutine(host.Steps(5, "s"));
  host.StartRoutine(host.HideSelfThenContinue());
  Steps(3);
  EXPECT_EQ(host.log, (std::vector<std::string>{"s0", "before", "same segment"}));
  EXPECT_EQ(engine.Routines().Count(), 0u);
  host.Owner().SetActive(true);
  Steps(2);
  EXPECT_EQ(host.log.size(), 3u);
}

TEST_F(RoutineTest, DisablingTheComponentStopsNothing) {
  host.StartRoutine(host.Steps(2, "s"));
  host.SetEnabled(false);
  Steps(2);
  EXPECT_EQ(host.log.back(), "send");
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
  host.Owner().SetActive(false);
  EXPECT_FALSE(host.StartRoutine(host.Steps(1, "s")));
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(CountLines(LogType::Error, "inactive"), 1);
}

TEST_F(RoutineTest, AwaitingRoutineResumesWhenTheOtherEndsOrIsStopped) {
  RoutineHandle child = host.StartRoutine(host.Steps(2, "c"));
  host.StartRoutine(host.Await(child));
  Steps(2);  // child ends in frame 1's routine step, and its waiter right after it
  EXPECT_EQ(host.log, (std::vector<std::string>{"c0", "c1", "cend", "resumed@1"}));

  auto& other = engine.CreateObject("other").AddComponent<Host>();
  RoutineHandle never = other.StartRoutine(other.Never());
  host.StartRoutine(host.Await(never));
  engine.Step();
  EXPECT_EQ(host.log.size(), 4u);
  other.StopRoutine(never);  // between frames: three have run
  EXPECT_EQ(host.log.back(), "resumed@3");

  // An awaited routine that has already ended does not hold the waiter.
  host.StartRoutine(host.Await(never));
  EXPECT_EQ(host.log.size(), 6u);
}

TEST_F(RoutineTest, RoutineOnAnotherObjectStopsWithThatObject) {
  auto& other = engine.CreateObject("other").AddComponent<Host>();
  other.StartRoutine(host.Steps(5, "x"));  // host's code, other's life
  other.Owner().SetActive(false);
  Steps(2);
  EXPECT_EQ(host.log, (std::vector<std::string>{"x0"}));
}

TEST_F(RoutineTest, EndOfFrameResumesAfterDrawing) {
  struct Gui : Behaviour {
    std::vector<std::string>* log;
    void OnGUI() override { log->push_back("gui"); }
  };
  engine.CreateObject("g").AddComponent<Gui>().log = &host.log;
  host.StartRoutine(host.EndFrame());
  engine.Step();
  EXPECT_EQ(host.log, (std::vector<std::string>{"gui", "end of frame 0"}));
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsLogged) {
  struct Thrower : Behaviour {
    Routine Run() {
      co_await NextFrame();
      throw std::runtime_error("bad step");
    }
  };
  auto& t = engine.CreateObject("thrower").AddComponent<Thrower>();
  t.StartRoutine("Run", t.Run());
  Steps(2);
  EXPECT_EQ(CountLines(LogType::Exception, "bad step"), 1);
  EXPECT_EQ(engine.Routines().Count(), 0u);
}

// A wait condition that deactivates its own object stops its routine while the
// condition runs; the condition (and what it captured) lives until it returns.
TEST_F(RoutineTest, ConditionThatHidesItsOwnObjectStopsTheRoutine) {
  struct Hider : Behaviour {
    bool hideNow = false;
    std::vector<std::string> seen;
    Routine Run() {
      const std::string tag = "checked after hiding, long enough to live on the heap";
      auto hide = [this, tag] {
        if (!hideNow) return false;
        Owner().SetActive(false);
        seen.push_back(tag);
        return true;
      };
      co_await Until(hide);
      seen.push_back("never");
    }
  };
  auto& h = engine.CreateObject("hider").AddComponent<Hider>();
  h.StartRoutine(h.Run());
  engine.Step();
  h.hideNow = true;
  engine.Step();
  EXPECT_EQ(h.seen,
            (std::vector<std::string>{"checked after hiding, long enough to live on the heap"}));
  EXPECT_EQ(engine.Routines().Count(), 0u);
  h.Owner().SetActive(true);
  Steps(2);
  EXPECT_EQ(h.seen.size(), 1u);
}

// Whatever a routine step or a wait condition throws is logged once with the
// object's path; the routine ends and the frame goes on.
TEST_F(RoutineTest, AnythingThrownEndsOnlyThatRoutine) {
  struct Thrower : Behaviour {
    int kind = 0;
    bool armed = false;
    Routine Run() {
      auto fire = [this] {
        if (!armed) return false;
        if (kind == 0) throw 42;
        if (kind == 1) throw std::runtime_error("condition failed");
        return true;
      };
      co_await Until(fire);
      if (kind == 2) throw 42;
      co_await NextFrame();
    }
  };
  struct Late : Behaviour {
    int calls = 0;
    void LateUpdate() override { ++calls; }
  };
  const struct {
    int kind;
    const char* text;
  } cases[] = {{0, "unknown exception"}, {1, "condition failed"}, {2, "unknown exception"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    lines.clear();
    auto& t = engine.CreateObject("thrower").AddComponent<Thrower>();
    auto& late = engine.CreateObject("late").AddComponent<Late>();
    t.kind = c.kind;
    t.StartRoutine("Run", t.Run());
    host.log.clear();
    host.StartRoutine(host.Steps(3, "after"));  // started later: resumes after the thrower
    engine.Step();
    t.armed = true;
    EXPECT_NO_THROW(engine.Step());
    EXPECT_EQ(late.calls, 2);
    EXPECT_EQ(host.log, (std::vector<std::string>{"after0", "after1", "after2"}));
    ASSERT_EQ(CountLines(LogType::Exception), 1);
    EXPECT_EQ(CountLines(LogType::Exception, c.text), 1);
    EXPECT_NE(lines[0].stack.find("thrower"), std::string::npos) << lines[0].stack;
    t.armed = false;
    EXPECT_FALSE(t.StartRoutine(t.Run()) == RoutineHandle{});  // the scheduler still starts
    engine.Destroy(t.Owner());
    engine.Destroy(late.Owner());
    Steps(2);
    EXPECT_EQ(host.log.back(), "afterend");
  }
}

// Waits that are over in the same routine step resume in start order, whatever
// they waited for and wherever they were asked.
TEST_F(RoutineTest, DueRoutinesResumeInStartOrder) {
  struct Mixed : Behaviour {
    std::vector<std::string>* log = nullptr;
    Routine Run(std::string tag, int kind) {
      for (int i = 0; i < 4; ++i) {
        if (kind == 0) co_await NextFrame();
        if (kind == 1) co_await Seconds(1.0 / 60);
        if (kind == 2) {
          co_await EndOfFrame();
          co_await NextFrame();
        }
        if (kind == 3) co_await Until([this] { return !log->empty() && log->back()[0] == 'n'; });
        log->push_back(tag + std::to_string(Time::FrameCount()));
      }
    }
  };
  std::vector<std::string> log;
  auto& m = engine.CreateObject("m").AddComponent<Mixed>();
  m.log = &log;
  m.StartRoutine(m.Run("e", 2));
  m.StartRoutine(m.Run("s", 1));
  m.StartRoutine(m.Run("n", 0));
  m.StartRoutine(m.Run("u", 3));
  Steps(3);
  EXPECT_EQ(log, (std::vector<std::string>{"s0", "n0", "u0", "e1", "s1", "n1", "u1", "e2", "s2",
                                           "n2", "u2"}));
}

// Until is checked once when it is awaited, then once in each routine step.
TEST_F(RoutineTest, ConditionIsCheckedAtOnceThenOncePerFrame) {
  int checks = 0;
  bool open = false;
  struct Gate : Behaviour {
    Routine Run(int* checks, bool* open, std::vector<std::string>* log) {
      co_await Until([=] {
        ++*checks;
        return *open;
      });
      log->push_back("through@" + std::to_string(Time::FrameCount()));
    }
  };
  auto& g = engine.CreateObject("g").AddComponent<Gate>();
  g.StartRoutine(g.Run(&checks, &open, &host.log));
  EXPECT_EQ(checks, 1);
  Steps(3);
  EXPECT_EQ(checks, 4);
  open = true;
  engine.Step();
  EXPECT_EQ(checks, 5);
  EXPECT_EQ(host.log, (std::vector<std::string>{"through@3"}));
}

// Waiting on a routine: every waiter resumes, in start order, when it ends; a
// waiter stopped first is not resumed, and chains unwind at once.
TEST_F(RoutineTest, WaitersOfOneRoutine) {
  RoutineHandle never = host.StartRoutine(host.Never());
  RoutineHandle first = host.StartRoutine(host.Await(never));
  RoutineHandle dropped = host.StartRoutine(host.Await(never));
  RoutineHandle chained = host.StartRoutine(host.Await(first));
  host.StartRoutine(host.Await(never));
  host.StopRoutine(dropped);
  engine.Step();
  host.StopRoutine(never);
  EXPECT_EQ(host.log, (std::vector<std::string>{"resumed@1", "resumed@1", "resumed@1"}));
  EXPECT_FALSE(engine.Routines().IsRunning(first));
  EXPECT_FALSE(engine.Routines().IsRunning(chained));
  EXPECT_EQ(engine.Routines().Count(), 0u);
}

// Stopping every routine of a behaviour from one of its own routines.
TEST_F(RoutineTest, StopAllFromInsideARoutine) {
  struct Stopper : Behaviour {
    std::vector<std::string> log;
    Routine Wait() {
      co_await NextFrame();
      log.push_back("waited");
    }
    Routine StopAll() {
      co_await NextFrame();
      StopAllRoutines();
      log.push_back("same segment");
      co_await NextFrame();
      log.push_back("never");
    }
  };
  auto& s = engine.CreateObject("s").AddComponent<Stopper>();
  s.StartRoutine(s.StopAll());
  s.StartRoutine(s.Wait());
  RoutineHandle other = host.StartRoutine(host.Steps(10, "h"));
  Steps(3);
  EXPECT_EQ(s.log, (std::vector<std::string>{"same segment"}));
  EXPECT_TRUE(engine.Routines().IsRunning(other));
  EXPECT_EQ(engine.Routines().Count(), 1u);
}

// A predicate capturing by value, named before the co_await: each wait keeps
// its own copy until it resumes or is stopped.
TEST_F(RoutineTest, NamedCapturingPredicates) {
  struct Seeker : Behaviour {
    std::vector<std::string> log;
    Routine Seek(std::string wanted) {
      auto seen = [this, wanted] { return !log.empty() && log.back() == wanted; };
      co_await Until(seen);
      log.push_back("saw " + wanted);
    }
  };
  auto& s = engine.CreateObject("seeker").AddComponent<Seeker>();
  const std::string first = "a line long enough to be kept on the heap, first";
  const std::string second = "a line long enough to be kept on the heap, second";
  s.StartRoutine(s.Seek(first));
  RoutineHandle dropped = s.StartRoutine(s.Seek(second));
  s.StartRoutine(s.Seek("never logged, long enough to be kept on the heap"));
  engine.Step();
  s.StopRoutine(dropped);
  s.log.push_back(first);
  s.log.push_back(second);
  Steps(2);
  EXPECT_EQ(s.log, (std::vector<std::string>{first, second}));
  s.log.push_back(first);
  engine.Step();
  EXPECT_EQ(s.log.back(), "saw " + first);
  EXPECT_EQ(engine.Routines().Count(), 1u);
}

// Many routines stopped while they wait, between frames and from inside the
// routine step, with new ones started into the freed places: every live routine
// resumes once a frame, no stopped one ever again.
TEST_F(RoutineTest, StoppingManyWaitingRoutines) {
  struct Counter : Behaviour {
    std::vector<int> hits = std::vector<int>(1000, 0);
    std::vector<RoutineHandle> targets;
    Routine Tick(int i) {
      for (;;) {
        ++hits[size_t(i)];
        co_await NextFrame();
      }
    }
    Routine StopTargetsNextFrame() {
      co_await NextFrame();
      for (RoutineHandle h : targets) StopRoutine(h);
    }
  };
  auto& c = engine.CreateObject("counter").AddComponent<Counter>();
  c.StartRoutine(c.StopTargetsNextFrame());  // first in start order
  std::vector<RoutineHandle> h;
  for (int i = 0; i < 300; ++i) h.push_back(c.StartRoutine(c.Tick(i)));
  for (int i = 0; i < 300; i += 2) c.StopRoutine(h[size_t(i)]);
  for (int i = 300; i < 400; ++i) h.push_back(c.StartRoutine(c.Tick(i)));
  for (int i = 1; i < 200; i += 2) c.targets.push_back(h[size_t(i)]);  // stopped inside the step
  engine.Step();
  for (int i = 400; i < 600; ++i) h.push_back(c.StartRoutine(c.Tick(i)));
  engine.Step();
  for (int i = 600; i < 700; ++i) h.push_back(c.StartRoutine(c.Tick(i)));
  engine.Step();

  for (int i = 0; i < 700; ++i) {
    SCOPED_TRACE(i);
    const bool stopped = i < 300 && (i % 2 == 0 || i < 200);
    const int expected = stopped ? 1 : i < 400 ? 4 : i < 600 ? 3 : 2;
    EXPECT_EQ(c.hits[size_t(i)], expected);
    EXPECT_EQ(engine.Routines().IsRunning(h[size_t(i)]), !stopped);
  }
  EXPECT_EQ(engine.Routines().Count(), 50u + 100 + 200 + 100);
  c.StopAllRoutines();
  EXPECT_EQ(engine.Routines().Count(), 0u);
  engine.Step();
  EXPECT_EQ(c.hits[650], 2);
}

TEST_F(RoutineTest, DestroyStopsRoutinesAndFreesFrames) {
  host.StartRoutine(host.Steps(10, "s"));
  engine.Destroy(host.Owner());
  EXPECT_EQ(engine.Routines().Count(), 0u);
  engine.Step();
}

}  // namespace
}  // namespace engine::testing
