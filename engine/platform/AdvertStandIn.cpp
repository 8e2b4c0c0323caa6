#include "engine/platform/AdvertStandIn.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace engine {

std::string_view AdvertKindName(AdvertKind kind) {
  switch (kind) {
    case AdvertKind::Interstitial:
      return "Interstitial";
    case AdvertKind::RewardedVideo:
      return "RewardedVideo";
    case AdvertKind::OfferWall:
      return "OfferWall";
  }
  return "Interstitial";
}

std::string_view AdvertResultName(AdvertResult result) {
  switch (result) {
    case AdvertResult::Complete:
      return "Complete";
    case AdvertResult::Skipped:
      return "Skipped";
    case AdvertResult::Failed:
      return "Failed";
    case AdvertResult::NotReady:
      return "NotReady";
    case AdvertResult::Unknown:
      return "Unknown";
  }
  return "Unknown";
}

AdvertStandIn::AdvertStandIn(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)) {}

void AdvertStandIn::SetAvailable(AdvertKind kind, bool available) {
  available_[kind] = available;
}

void AdvertStandIn::SetAvailable(AdvertKind kind, std::string_view tag, bool available) {
  tagAvailable_[{kind, std::string(tag)}] = available;
}

void AdvertStandIn::Record(std::string operation, AdvertKind kind, std::string_view tag,
                           std::string detail) {
  const int64_t frame = engine_.FrameCount();
  std::string line = "[AdvertStandIn] " + name_ + " " + operation;
  // Init concerns no single kind, so the one it passes is left out of the log line, though the
  // stored call still carries it.
  if (operation != "init") line += " " + std::string(AdvertKindName(kind));
  line += (operation == "init" ? " tags:" : " tag:") + std::string(tag) +
          " frame:" + std::to_string(frame);
  if (!detail.empty()) line += " -> " + detail;
  Log::Info(line);
  // The moves come last because the log line above still reads both strings.
  calls_.push_back(Call{std::move(operation), kind, std::string(tag), frame, std::move(detail)});
}

void AdvertStandIn::Init(const std::vector<std::string>& tags) {
  std::string joined;
  for (const std::string& tag : tags) joined += (joined.empty() ? "" : ",") + tag;
  inits_.push_back(tags);
  Record("init", AdvertKind::Interstitial, joined, "");
}

bool AdvertStandIn::IsAvailable(AdvertKind kind, std::string_view tag) {
  bool answer = available_[kind];
  const auto it = tagAvailable_.find(std::pair<AdvertKind, std::string>(kind, std::string(tag)));
  // A setting for the exact tag overrides the one for its kind. With the kind on and tag "shop"
  // off, "shop" answers no while tags without a setting answer yes.
  if (it != tagAvailable_.end()) answer = it->second;
  Record("isAvailable", kind, tag, answer ? "yes" : "no");
  return answer;
}

void AdvertStandIn::Deliver(AdvertKind kind, std::string tag,
                            const std::shared_ptr<Report>& report) {
  // result_ is read at delivery, so a change made after Show still affects a queued report. The
  // report is recorded even when there is no callback to run.
  Record("report", kind, tag, std::string(AdvertResultName(result_)));
  if (report && *report) (*report)(result_);
}

void AdvertStandIn::Schedule(int frames, std::function<void()> run) {
  // A negative delay counts as 0, which means the next Tick.
  pending_.push_back(Pending{engine_.FrameCount() + (frames < 0 ? 0 : frames), std::move(run)});
}

void AdvertStandIn::Show(AdvertKind kind, std::string_view tagView, Report reportFn) {
  ++shows_;
  const std::string tag(tagView);
  Record("show", kind, tag, "");
  // Shared because the closure below is copied into the queue and may run twice; the copies call
  // one and the same callback.
  auto report = std::make_shared<Report>(std::move(reportFn));
  // The mode decides this, not the kind shown. Points are announced before any report and do not
  // depend on its result.
  if (mode_ == AdvertMode::OfferWall) {
    Record("points", kind, tag, std::to_string(points_));
    if (OnPointsEarned) OnPointsEarned(points_);
  }
  auto deliver = [this, kind, tag, report] { Deliver(kind, tag, report); };
  if (mode_ == AdvertMode::FullScreen) {
    engine_.Service<Application>().Pause(true);
    // Copied now, so changing the report settings while the advert is up does not alter this show.
    const AdvertReport how = report_;
    const int frames = reportFrames_;
    Schedule(resumeAfterFrames_, [this, how, frames, deliver] {
      // InShow reports while the application is still paused; Twice reports once on either side of
      // the resume. Never still resumes, but without a report.
      if (how == AdvertReport::InShow || how == AdvertReport::Twice) deliver();
      engine_.Service<Application>().Pause(false);
      if (how == AdvertReport::AfterFrames) {
        if (frames <= 0)
          deliver();
        else
          Schedule(frames, deliver);
      } else if (how == AdvertReport::Twice) {
        deliver();
      }
    });
    return;
  }
  switch (report_) {
    case AdvertReport::InShow:
      deliver();
      break;
    case AdvertReport::AfterFrames:
      Schedule(reportFrames_, deliver);
      break;
    case AdvertReport::Never:
      break;
    case AdvertReport::Twice:
      deliver();
      // Without a pause to straddle, the second report waits a frame.
      Schedule(1, deliver);
      break;
  }
}

void AdvertStandIn::Tick() {
  const int64_t now = engine_.FrameCount();
  // Due closures leave the queue before they run, since one may call Schedule or Show and grow
  // pending_ during the loop. Whatever they add waits for a later Tick, even with no delay.
  std::vector<std::function<void()>> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->dueFrame <= now) {
      due.push_back(std::move(it->run));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& run : due) run();
}

std::vector<std::string> AdvertStandIn::Operations() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const Call& call : calls_) out.push_back(call.operation);
  return out;
}

AdvertStandIns::AdvertStandIns(Engine& engine) : engine_(engine) {
  // The hook holds this pointer, so the object must outlive the engine's calls to it.
  engine_.AddFrameHook(FrameHook::FrameStart, [this] {
    for (auto& [name, standIn] : standIns_) standIn->Tick();
  });
}

AdvertStandIn& AdvertStandIns::Get(std::string_view name) {
  auto it = standIns_.find(name);
  if (it == standIns_.end())
    it =
        standIns_
            .emplace(std::string(name), std::make_unique<AdvertStandIn>(engine_, std::string(name)))
            .first;
  return *it->second;
}

// Unlike Get, a lookup here creates nothing and gives null for an unknown name.
AdvertStandIn* AdvertStandIns::Find(std::string_view name) {
  auto it = standIns_.find(name);
  return it == standIns_.end() ? nullptr : it->second.get();
}

std::vector<std::string> AdvertStandIns::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, standIn] : standIns_) out.push_back(name);
  return out;
}

}  // namespace engine
