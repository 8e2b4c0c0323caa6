// The advert stand-ins: availability per kind and tag, when a shown advert reports (counted in
// frames), the full-screen mode's pause and resume around the report, and the call log.

#include "engine/platform/AdvertStandIn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/platform/Application.h"
#include "tests/engine/EngineTest.h"

namespace {

using engine::AdvertKind;
using engine::AdvertReport;
using engine::AdvertResult;

// Writes into a vector it doesn't own, so `events` must be set before the first pause change
// reaches it; the fixture's constructor does that as soon as the component exists.
class PauseWatcher : public engine::Behaviour {
 public:
  void OnApplicationPause(bool paused) override { events->push_back(paused ? "pause" : "resume"); }
  std::vector<std::string>* events = nullptr;
};

class AdvertStandInTest : public engine::testing::EngineTest {
 protected:
  AdvertStandInTest() {
    // The watcher and the report callback in Play fill the same vector, so one list shows whether
    // a report came before or after a resume.
    engine.CreateObject("Watcher").AddComponent<PauseWatcher>().events = &events;
  }
  engine::AdvertStandIn& StandIn(const std::string& name) {
    return engine.Service<engine::AdvertStandIns>().Get(name);
  }
  // Shows once and steps; the events are the pause changes and the reports, with the frame
  // counted from the show.
  std::vector<std::string> Play(engine::AdvertStandIn& standIn, int frames) {
    events.clear();
    const int64_t start = engine.FrameCount();
    // The frame is read when `at` is called, not when it is made. The callback below takes a copy
    // of it, so a report that comes late doesn't refer to a local of Play.
    auto at = [this, start] { return "@" + std::to_string(engine.FrameCount() - start); };
    standIn.Show(AdvertKind::RewardedVideo, "t", [&, at](AdvertResult r) {
      events.push_back(std::string(engine::AdvertResultName(r)) + at());
    });
    // Noted only once Show has returned, so a report made inside Show stands before "shown" in the
    // list and a later one after it.
    events.push_back("shown" + at());
    Steps(frames);
    return events;
  }
  std::vector<std::string> events;
};

TEST_F(AdvertStandInTest, AvailabilityFollowsKindThenTag) {
  engine::AdvertStandIn& a = StandIn("A");
  EXPECT_TRUE(a.IsAvailable(AdvertKind::Interstitial, ""));
  EXPECT_TRUE(a.IsAvailable(AdvertKind::RewardedVideo, "x"));
  EXPECT_FALSE(a.IsAvailable(AdvertKind::OfferWall, ""));
  // Setting one tag overrides the kind's answer for that tag alone: "x" turns to no while "y"
  // still follows RewardedVideo.
  a.SetAvailable(AdvertKind::RewardedVideo, "x", false);
  EXPECT_FALSE(a.IsAvailable(AdvertKind::RewardedVideo, "x"));
  EXPECT_TRUE(a.IsAvailable(AdvertKind::RewardedVideo, "y"));
  // The five IsAvailable queries are in the call log and SetAvailable is not, so index 3 is the
  // second question about "x", the one answered no.
  ASSERT_EQ(a.Calls().size(), 5u);
  EXPECT_EQ(a.Calls()[3].tag, "x");
  EXPECT_EQ(a.Calls()[3].detail, "no");
  // Nothing has stepped yet, hence frame 0. The earlier query for the same tag was answered yes,
  // so just one line matches.
  EXPECT_EQ(CountLines(engine::LogType::Info,
                       "[AdvertStandIn] A isAvailable RewardedVideo tag:x frame:0 -> no"),
            1);
}

TEST_F(AdvertStandInTest, ReportsComeWhenScripted) {
  struct Case {
    const char* name;
    engine::AdvertMode mode;
    AdvertReport report;
    int frames;
    std::vector<std::string> events;
  };
  using M = engine::AdvertMode;
  // Frames count from the show. In full-screen mode the advert covers 2 frames, so an InShow
  // report comes at frame 2, just before the resume, while AfterFrames counts on from the resume:
  // 2 + 3 = 5. Twice repeats the report one frame later.
  const Case cases[] = {
      {"in_show", M::Normal, AdvertReport::InShow, 0, {"Skipped@0", "shown@0"}},
      {"after_frames", M::Normal, AdvertReport::AfterFrames, 2, {"shown@0", "Skipped@2"}},
      {"never", M::Normal, AdvertReport::Never, 0, {"shown@0"}},
      {"twice", M::Normal, AdvertReport::Twice, 0, {"Skipped@0", "shown@0", "Skipped@1"}},
      {"full_screen_before_resume",
       M::FullScreen,
       AdvertReport::InShow,
       0,
       {"pause", "shown@0", "Skipped@2", "resume"}},
      {"full_screen_after_resume",
       M::FullScreen,
       AdvertReport::AfterFrames,
       3,
       {"pause", "shown@0", "resume", "Skipped@5"}},
      {"full_screen_never", M::FullScreen, AdvertReport::Never, 0, {"pause", "shown@0", "resume"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::AdvertStandIn& standIn = StandIn(c.name);
    standIn.SetResult(AdvertResult::Skipped);
    standIn.SetReport(c.report, c.frames);
    standIn.SetMode(c.mode, 2);
    // Eight steps outlast the longest row, whose report comes at frame 5, so a stray later event
    // would show up as an extra entry.
    EXPECT_EQ(Play(standIn, 8), c.events);
    // The pause must end even when no report ever comes; otherwise the application would stay
    // paused into the next case.
    EXPECT_FALSE(engine.Service<engine::Application>().IsPaused());
  }
}

TEST_F(AdvertStandInTest, AnOfferWallReportsItsPoints) {
  engine::AdvertStandIn& a = StandIn("Wall");
  a.SetMode(engine::AdvertMode::OfferWall);
  // A negative amount shows that the points are handed on as set, without being raised to zero.
  a.SetOfferwallPoints(-3);
  std::vector<int64_t> points;
  a.OnPointsEarned = [&](int64_t p) { points.push_back(p); };
  Play(a, 1);
  EXPECT_EQ(points, std::vector<int64_t>{-3});
  // The points come before the report, so a game that acts on the report has already been told of
  // them.
  EXPECT_EQ(a.Operations(), (std::vector<std::string>{"show", "points", "report"}));
}

}  // namespace
