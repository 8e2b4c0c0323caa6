#pragma once
// Local stand-ins for advert networks. There is no real advert network in this build: a game
// plugs an advert provider over a stand-in of the same name, and tests script what it answers.
// Every call is kept in a list and written as one log line with the frame it came in, never the
// wall time, so two runs of one seed log the same bytes.
//
//   engine::AdvertStandIn& a = engine.Service<engine::AdvertStandIns>().Get("StandInA");
//   a.SetResult(engine::AdvertResult::Skipped);
//   a.SetReport(engine::AdvertReport::AfterFrames, 2);

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

enum class AdvertKind { Interstitial, RewardedVideo, OfferWall };
std::string_view AdvertKindName(AdvertKind kind);

enum class AdvertResult { Complete, Skipped, Failed, NotReady, Unknown };
std::string_view AdvertResultName(AdvertResult result);

// When a shown advert reports: inside the show call, a number of frames later, never, or twice
// (inside the call and again a frame later).
enum class AdvertReport { InShow, AfterFrames, Never, Twice };

// Normal shows in place. FullScreen pauses the application at the show and resumes it a
// number of frames later, reporting before the resume, some frames after it, or never (the
// report settings then count from the resume; a report of InShow comes just before it).
// OfferWall reports the scripted points through OnPointsEarned instead of a result.
enum class AdvertMode { Normal, FullScreen, OfferWall };

class AdvertStandIn {
 public:
  using Report = std::function<void(AdvertResult)>;

  struct Call {
    std::string operation;  // "init", "isAvailable", "show", "report", "points"
    AdvertKind kind = AdvertKind::Interstitial;
    std::string tag;  // empty without a tag
    int64_t frame = 0;
    std::string detail;  // the answer, result or points
  };

  AdvertStandIn(Engine& engine, std::string name);

  const std::string& Name() const { return name_; }

  // Scripting. Availability is per kind, and per tag where one is set.
  void SetAvailable(AdvertKind kind, bool available);
  void SetAvailable(AdvertKind kind, std::string_view tag, bool available);
  void SetResult(AdvertResult result) { result_ = result; }
  void SetReport(AdvertReport report, int frames = 0) {
    report_ = report;
    reportFrames_ = frames;
  }
  void SetMode(AdvertMode mode, int resumeAfterFrames = 1) {
    mode_ = mode;
    resumeAfterFrames_ = resumeAfterFrames;
  }
  void SetOfferwallPoints(int64_t points) { points_ = points; }
  // Who hears the offer wall's points (the game's provider sets it).
  std::function<void(int64_t)> OnPointsEarned;

  // What a provider asks.
  void Init(const std::vector<std::string>& tags);
  bool IsAvailable(AdvertKind kind, std::string_view tag);
  void Show(AdvertKind kind, std::string_view tag, Report report);

  const std::vector<Call>& Calls() const { return calls_; }
  // The operations only, in order ("isAvailable", "show", ...).
  std::vector<std::string> Operations() const;
  const std::vector<std::vector<std::string>>& InitTags() const { return inits_; }
  int Shows() const { return shows_; }

 private:
  friend class AdvertStandIns;
  struct Pending {
    int64_t dueFrame;
    std::function<void()> run;
  };
  void Record(std::string operation, AdvertKind kind, std::string_view tag, std::string detail);
  void Deliver(AdvertKind kind, std::string tag, const std::shared_ptr<Report>& report);
  void Schedule(int frames, std::function<void()> run);
  void Tick();

  Engine& engine_;
  std::string name_;
  std::map<AdvertKind, bool> available_{{AdvertKind::Interstitial, true},
                                        {AdvertKind::RewardedVideo, true},
                                        {AdvertKind::OfferWall, false}};
  std::map<std::pair<AdvertKind, std::string>, bool, std::less<>> tagAvailable_;
  AdvertResult result_ = AdvertResult::Complete;
  AdvertReport report_ = AdvertReport::InShow;
  int reportFrames_ = 0;
  AdvertMode mode_ = AdvertMode::Normal;
  int resumeAfterFrames_ = 1;
  int64_t points_ = 0;
  std::vector<Call> calls_;
  std::vector<std::vector<std::string>> inits_;
  std::vector<Pending> pending_;
  int shows_ = 0;
};

// The engine's stand-ins by name, made on first use; delayed reports are counted in frames at
// the start of each frame.
class AdvertStandIns : public EngineService {
 public:
  explicit AdvertStandIns(Engine& engine);
  AdvertStandIn& Get(std::string_view name);
  AdvertStandIn* Find(std::string_view name);
  std::vector<std::string> Names() const;

 private:
  Engine& engine_;
  std::map<std::string, std::unique_ptr<AdvertStandIn>, std::less<>> standIns_;
};

}  // namespace engine
