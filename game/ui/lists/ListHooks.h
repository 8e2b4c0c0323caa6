#pragma once
// What the list rows reach of screens and services that are built elsewhere:
// the gold tab's purchase, the ladder menu's play step and the advert
// manager's answer for a sector. Each owner installs its hook when it wakes;
// while one is unset its default stands (nothing happens, no advert is ready).
// Every engine clears them.

#include <functional>

class GoldListItem;
class WaterfallListItem;

class ListHooks {
 public:
  // The advert sectors the rows ask about.
  enum class AdSector { WATERFALL };

  // GoldShop.Instance.ItemPurchase(row), from a gold row's buy button.
  inline static std::function<void(GoldListItem&)> ItemPurchase;
  // WaterfallMenu.Instance.PlayButtonPressed(row), from a ladder row's play button.
  inline static std::function<void(WaterfallListItem&)> PlayButtonPressed;
  // PelkAdverts.IsAdSectorAvailable(sector).
  inline static std::function<bool(AdSector)> IsAdSectorAvailable;

  static bool AdSectorAvailable(AdSector lSector) {
    return IsAdSectorAvailable && IsAdSectorAvailable(lSector);
  }

  static void Clear() {
    ItemPurchase = nullptr;
    PlayButtonPressed = nullptr;
    IsAdSectorAvailable = nullptr;
  }
};
