#pragma once
// The game's advert placements and the two calls menus and the HUD make on them: whether a
// placement can show an advert now, and show one with a result callback. Until the advert
// manager exists no placement is ever available and every display fails at once; tests derive
// from it to script the availability and the result.

#include <functional>
#include <string_view>

#include "engine/content/Enum.h"
#include "game/foundation/base/SingletonBehaviour.h"

enum class AdvertDisplayResult { Complete = 0, Skipped = 1, Failed = 2, NotReady = 3, Unknown = 4 };

class PelkAdverts : public SingletonBehaviour<PelkAdverts> {
 public:
  enum class AdSector {
    INTERSTITIAL = 0,
    SAVE_ME = 1,
    START_BOOST = 2,
    COIN_OFFER = 3,
    WATERFALL = 4,
    BOOT_INTERSTITIAL = 5,
    DOUBLE_VIDEO = 6,
  };
  using DisplayCallback = std::function<void(AdvertDisplayResult)>;

  virtual bool IsAdSectorAvailable(AdSector /*lSector*/) { return false; }
  // Calls lCallback (when set) at most once with how the advert went.
  virtual void DisplayAdvert(AdSector /*lSector*/, DisplayCallback lCallback) {
    if (lCallback) lCallback(AdvertDisplayResult::Failed);
  }

  // The placement's value name ("BOOT_INTERSTITIAL"), as the menus log it.
  static std::string_view SectorValueName(AdSector lSector);
  // The sector name the server's priority list knows the placement by.
  static std::string_view GetSectorName(AdSector lSector);
};

ENGINE_ENUM_NAMES(PelkAdverts::AdSector, {PelkAdverts::AdSector::INTERSTITIAL, "INTERSTITIAL"},
                  {PelkAdverts::AdSector::SAVE_ME, "SAVE_ME"},
                  {PelkAdverts::AdSector::START_BOOST, "START_BOOST"},
                  {PelkAdverts::AdSector::COIN_OFFER, "COIN_OFFER"},
                  {PelkAdverts::AdSector::WATERFALL, "WATERFALL"},
                  {PelkAdverts::AdSector::BOOT_INTERSTITIAL, "BOOT_INTERSTITIAL"},
                  {PelkAdverts::AdSector::DOUBLE_VIDEO, "DOUBLE_VIDEO"});
