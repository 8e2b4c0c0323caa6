#pragma once
// What the game's advert hooks ask of an advert manager.

#include <functional>
#include <string_view>

#include "game/online/adverts/AdvertDisplayResult.h"

class IAdManager {
 public:
  using ResultCallback = std::function<void(AdvertDisplayResult)>;

  virtual ~IAdManager() = default;
  virtual void showAd(std::string_view lSectorName, ResultCallback callback) = 0;
  virtual bool isAdSectorAvailable(std::string_view lSectorName) = 0;
  // true when the application pauses, false when it resumes.
  virtual void handleActiveStateChange(bool paused) = 0;
};
