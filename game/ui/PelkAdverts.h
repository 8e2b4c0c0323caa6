#pragma once
// The game's advert placements as the menus reach them: whether a sector can
// show a video now, and showing one with a callback for its result. Until the
// advert system is in place no video is ever ready: a display answers
// NotReady at once. The display hook is the advert system's (or a test's)
// way in; every engine clears it.

#include <functional>
#include <string_view>

#include "game/ui/lists/ListHooks.h"

class PelkAdverts {
 public:
  using AdSector = ListHooks::AdSector;
  enum class AdvertDisplayResult { Complete, Skipped, Failed, NotReady, Unknown };
  using ResultCallback = std::function<void(AdvertDisplayResult)>;
  using DisplayFunction = std::function<void(AdSector, ResultCallback)>;

  // Answers through the callback at most once, now or in a later frame.
  inline static DisplayFunction DisplayHook;

  static std::string_view SectorName(AdSector lSector);
  static bool IsAdSectorAvailable(AdSector lSector);
  static void DisplayAdvert(AdSector lSector, ResultCallback lCallback);
};
