#pragma once
// An advert provider plug-in: one advert service the manager can show a sector's advert through.

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/online/adverts/AdvertDisplayResult.h"

enum class AdType { Unknown = 0, Interstitial = 1, RewardedVideo = 2, OfferWall = 3 };

class IAdProvider {
 public:
  using ResultCallback = std::function<void(AdvertDisplayResult)>;

  virtual ~IAdProvider() = default;
  virtual void init(const std::map<std::string, std::any>& lInitData,
                    const std::vector<std::string>& tags) = 0;
  // Compared with the priority list's names without regard to case.
  virtual std::string getName() const = 0;
  virtual bool isAvailable(AdType type, const std::optional<std::string>& tag) = 0;
  // Calls callback once with how the advert went.
  virtual void showAd(AdType type, const std::optional<std::string>& tag,
                      ResultCallback callback) = 0;
  // Nothing in the game calls these two.
  virtual bool isEnabled() const = 0;
  virtual void setEnabled(bool lEnabled) = 0;
};
