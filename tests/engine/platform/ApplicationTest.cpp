/*
 * Checks the application service's quality levels, pause state and quit request through a running
 * engine. Recording behaviours note what reaches them, so the tests compare whole sequences of
 * messages and not just the final state. Quality changes are made on the service directly, while
 * pause and quit are followed from the service to the scene's objects. The quit test also runs a
 * headless front, which has to notice a request made in the middle of a frame.
 */
#include "engine/platform/Application.h"

#include "engine/platform/HeadlessFront.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

struct PauseRecorder : Behaviour {
  std::vector<bool> pauses;
  int quits = 0;
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
  void OnApplicationQuit() override { ++quits; }
};

// Asks to quit in its third update.
struct Quitter : PauseRecorder {
  int updates = 0;
  void Update() override {
    if (++updates == 3) Engine::Current().Service<Application>().RequestQuit();
  }
};

using ApplicationTest = EngineTest;

TEST_F(ApplicationTest, QualityLevelsByIndexAndByName) {
  Application& app = engine.Service<Application>();
  EXPECT_EQ(app.QualityNames(),
            (std::vector<std::string>{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}));
  EXPECT_EQ(app.QualityLevel(), 2);

  // Indexes outside the six levels are clamped to the nearest end: -5 gives 0, and 6 and 99 give
  // 5.
  const std::pair<int, int> byIndex[] = {{-5, 0}, {0, 0}, {3, 3}, {5, 5}, {6, 5}, {99, 5}};
  for (auto [asked, expected] : byIndex) {
    SCOPED_TRACE(asked);
    app.SetQualityLevel(asked);
    EXPECT_EQ(app.QualityLevel(), expected);
  }

  struct Case {
    const char* name;
    bool found;
    int level;  // afterwards; the level before each case is 4
  };
  // Names match without regard to case but otherwise in full: a doubled space, a missing last
  // letter or a trailing space finds nothing and leaves the level at 4.
  const Case byName[] = {
      {"Ultra", true, 5},  {"ultra", true, 5},      {"VERY LOW", true, 0},
      {"mEdIuM", true, 2}, {"Very  Low", false, 4}, {"Mediu", false, 4},
      {"", false, 4},      {"Medium ", false, 4},   {"Extreme", false, 4},
  };
  for (const Case& c : byName) {
    SCOPED_TRACE(c.name);
    app.SetQualityLevel(4);
    EXPECT_EQ(app.SetQualityLevelByName(c.name), c.found);
    EXPECT_EQ(app.QualityLevel(), c.level);
  }

  // The level is still 4 from the last case, so with two names left it drops to the last index, 1.
  app.SetQualityNames({"Fast", "Fancy"});
  EXPECT_EQ(app.QualityLevel(), 1) << "kept inside the new levels";
  // An empty list is refused with an error and the two names stay. The single error line also
  // shows that the failed name lookups above logged none about quality.
  app.SetQualityNames({});
  EXPECT_EQ(app.QualityNames().size(), 2u);
  EXPECT_EQ(CountLines(LogType::Error, "quality"), 1);
}

TEST_F(ApplicationTest, PauseReachesActiveBehavioursOncePerChange) {
  auto& live = engine.CreateObject("live").AddComponent<PauseRecorder>();
  auto& disabled = engine.CreateObject("disabled").AddComponent<PauseRecorder>();
  disabled.SetEnabled(false);
  auto& hidden = engine.CreateObject("hidden", nullptr, false).AddComponent<PauseRecorder>();
  Application& app = engine.Service<Application>();

  // Asking for the state it already has sends no message; the same holds for the second
  // Pause(true). Four calls thus give just two entries, true and false.
  app.Pause(false);  // already running
  app.Pause(true);
  app.Pause(true);
  EXPECT_TRUE(app.IsPaused());
  app.Pause(false);
  EXPECT_FALSE(app.IsPaused());

  EXPECT_EQ(live.pauses, (std::vector<bool>{true, false}));
  EXPECT_TRUE(disabled.pauses.empty());
  EXPECT_TRUE(hidden.pauses.empty());
}

TEST_F(ApplicationTest, QuitRequestStopsTheFront) {
  auto& quitter = engine.CreateObject("quitter").AddComponent<Quitter>();
  Application& app = engine.Service<Application>();
  HeadlessFront front(engine, false);
  // The limit of 100 frames is far above what is needed: the request comes in the third update,
  // that frame still completes, and the run ends at a frame count of 3 with one quit message.
  front.Run(100, false);
  EXPECT_TRUE(app.QuitRequested());
  EXPECT_EQ(engine.FrameCount(), 3);
  EXPECT_EQ(quitter.quits, 1);
}

}  // namespace
}  // namespace engine::testing
