/*
 * Hands a request for a video to DisplayHook, or answers NotReady within the call while no hook is
 * set. Both ways answer through the same wrapper around the game's callback.
 */
#include "game/ui/PelkAdverts.h"

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

const bool kResetRegistered = [] {
  engine::Engine::AddResetHook([] { PelkAdverts::DisplayHook = nullptr; });
  return true;
}();

}  // namespace

std::string_view PelkAdverts::SectorName(AdSector lSector) {
  switch (lSector) {
    case AdSector::WATERFALL:
      return "WATERFALL";
  }
  return "UNKNOWN";
}

bool PelkAdverts::IsAdSectorAvailable(AdSector lSector) {
  return ListHooks::AdSectorAvailable(lSector);
}

void PelkAdverts::DisplayAdvert(AdSector lSector, ResultCallback lCallback) {
  (void)kResetRegistered;
  engine::Log::Info("DisplayAdvert for sector: " + std::string(SectorName(lSector)));
  // The game's callback runs once, whatever the provider does.
  auto lOnce = std::make_shared<ResultCallback>(std::move(lCallback));
  // The hook may copy this wrapper; the shared pointer makes every copy use up the same callback.
  ResultCallback lAnswer = [lOnce](AdvertDisplayResult lResult) {
    if (!*lOnce) return;
    // Taken out before the call, so a second answer from inside the callback finds nothing.
    ResultCallback lCall = std::move(*lOnce);
    *lOnce = nullptr;
    engine::Log::Info("Calling gamecode callback.");
    lCall(lResult);
  };
  if (DisplayHook)
    DisplayHook(lSector, std::move(lAnswer));
  else
    lAnswer(AdvertDisplayResult::NotReady);
}
