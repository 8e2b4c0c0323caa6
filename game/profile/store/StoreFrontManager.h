#pragma once
// The installed store catalogue: fronts by name, items by id or name, the time-limited
// replacement tags, purchases and the granting of reward packages.
//
// Fronts, items, costs and rewards are shared: an install replaces the array, and whatever a
// caller keeps (a list row's item, the offer popup's item) stays valid. Only the install and
// the rescan change them, and only the items' ItemEnabled flags.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameEnums.h"
#include "game/profile/store/StoreCore.h"
#include "game/profile/store/StoreItems.h"

// A reward that the table of kinds does not handle; nothing of it is granted.
class UnhandledRewardException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StoreFrontManager {
 public:
  using StoreFront = DuskNetClient::Store::Core::StoreFront;
  using StoreItem = DuskNetClient::Store::Core::StoreItem;
  using StoreRewardPackage = DuskNetClient::Store::Core::StoreRewardPackage;
  using GetStoreFrontsResponse = DuskNetClient::Store::Core::GetStoreFrontsResponse;
  using StoreFrontArray = std::vector<std::shared_ptr<StoreFront>>;

  // A replacement window parsed from an item's meta tag:
  //   "ReplacesItemID,<id>|<label>,<start epoch ms>|<label>,<end epoch ms>[|<other>]"
  struct ReplacementMetaData {
    // Decimal id of the replaced item, in the same front.
    std::string ReplacementID;
    // UTC ticks (engine/core/DateTime.h), server delta included; both ends inclusive.
    int64_t Start = 0;
    int64_t End = 0;
    // The fourth part, when the tag has exactly four.
    std::string Other;

    bool IsNowValid() const;
  };

  // The installed fronts, or nothing before the first install.
  static std::shared_ptr<const StoreFrontArray> StoreFronts();
  static bool StoreFrontsReady() { return m_StoreFrontsReady; }

  // The first front whose Name equals the name, ignoring ASCII case.
  static std::shared_ptr<StoreFront> GetStoreFront(std::string_view lStoreFrontName);
  static std::shared_ptr<StoreItem> FindItem(const StoreFront* lStoreFront, int32_t lItemID);
  // Exact, case-sensitive name.
  static std::shared_ptr<StoreItem> FindItem(const StoreFront* lStoreFront,
                                             std::string_view lItemName);
  // Over every installed front in order; the earlier front wins.
  static std::shared_ptr<StoreItem> FindItem(std::string_view lItemName);

  // Installs the response's fronts and applies the replacement windows. A response without
  // fronts keeps what is installed.
  static void SetStoreFrontData(std::shared_ptr<GetStoreFrontsResponse> lResponse);
  static void SetStoreFrontData(std::optional<StoreFrontArray> lStoreFronts);
  static std::optional<ReplacementMetaData> GetReplacementMetaData(const StoreItem& lItem);
  // Applies the windows again to the installed fronts.
  static void RescanMetaData();

  // The first cost decides. Gold and real money answer within the call, after the grant; an
  // achievement cost or an empty first entry grants nothing and never answers; no costs at all
  // answers false. Every reward is checked before anything is spent: one that cannot be
  // granted raises UnhandledRewardException and nothing changes.
  static void PurchaseItem(const StoreItem& lStoreItem, const std::function<void(bool)>& lCallback);
  static void OnItemPurchased(const StoreItem& lStoreItem);
  // Raises UnhandledRewardException for a kind the table does not handle, and UnknownEnumName
  // for a world that is no WorldsEnum name.
  static void RewardPurchase(const StoreRewardPackage* lReward);

  // Lookups for the old edition's save import. An item whose first reward is missing or of
  // another kind is passed over; a price whose first cost is not gold is 0; a missing front
  // answers 0 or nothing.
  using CharacterRewardPackage = DuskNetClient::PelkCartRally::StoreItems::CharacterRewardPackage;
  using LeveledUpgrade = DuskNetClient::PelkCartRally::StoreItems::LeveledUpgrade;
  // The first reward of the first "Characters" item whose character is that value; a
  // character that is no CharacterEnum value matches nothing.
  static std::shared_ptr<CharacterRewardPackage> GetCharacter(CharacterEnum lCharacter);
  // The "Powerups" upgrade of that name key (exact case) at that level, else the first match
  // replaced by any later one below the level and above the kept one.
  static std::shared_ptr<LeveledUpgrade> GetUpgradeItem(std::string_view lNameKey,
                                                        int32_t lUpgradeValue);
  // Names compared ignoring ASCII case.
  static int32_t GetCostOfWorld(std::string_view lWorldName);
  static int32_t GetCostOfCharacter(std::string_view lCharacter);
  // The gold of every level of that name key (exact case) up to and including the level.
  static int32_t GetCostOfUpgradesToLevel(std::string_view lNameKey, int32_t lUpgradeLevel);

 private:
  friend struct StoreFrontManagerReset;

  static void ApplyReplacements(const StoreFrontArray& lStoreFronts);
  static void CheckGrantable(const StoreItem& lStoreItem);

  static std::shared_ptr<GetStoreFrontsResponse> m_Installed;
  static bool m_StoreFrontsReady;
};
