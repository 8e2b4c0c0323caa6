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

TEST_F(RoutineTest, DestroyStopsRoutinesAndFreesFrames) {
  host.StartRoutine(host.Steps(10, "s"));
  engine.Destroy(host.Owner());
  EXPECT_EQ(engine.Routines().Count(), 0u);
  engine.Step();
}

}  // namespace
}  // namespace engine::testing
