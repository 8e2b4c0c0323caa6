#pragma once
// The upgrades tab: utilities with their owned counts, one row per leveled
// power-up kind selling its next level with a progress bar, the all-upgrades
// and mystery-box one-offs, and the specials.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "game/profile/store/StoreItems.h"
#include "game/ui/lists/WideItemDisplay.h"
#include "game/ui/shop/PurchaseMenuBase.h"

class UpgradesMenu : public PurchaseMenuBase<UpgradesMenu> {
 public:
  using StoreItem = StoreFrontManager::StoreItem;
  using StoreItems = std::vector<std::shared_ptr<StoreItem>>;

  // The store items that sell the levels of one upgrade kind.
  class LeveledUpgradeGroup {
   public:
    int GroupSize() const { return m_Items ? static_cast<int>(m_Items->size()) : 0; }
    int32_t MaxLevel() const { return m_MaxLevel; }
    // The index is clamped into the list; none without a list.
    std::shared_ptr<StoreItem> GetItem(int lIndex) const;
    // The level clamped to 0 … max, over max; 0 while no item has a level above 0.
    float GetProgress(int32_t lCurrentLevel) const;
    // Skips an item without costs and one already held.
    void AddItem(std::shared_ptr<StoreItem> lUpgrade);
    // 0 or less reads as 1, above the top as the top; the first item of exactly that level.
    std::shared_ptr<StoreItem> GetItemOfLevel(int32_t lLevel) const;

   private:
    std::optional<StoreItems> m_Items;
    int32_t m_MaxLevel = 0;
  };

  std::string MenuName() const override;
  void OnDisable() override;
  void InitMenu() override;
  engine::Routine _DelayedInit();

  void AddUtilities();
  void AddPowerups();
  void AddSpecials();
  void AddNonProgress(std::shared_ptr<StoreItem> lStoreItem, bool lIsUtility);
  template <class T>
  void DisplayLeveledUpgrade(const StoreItems& lItems);
  template <class T>
  static LeveledUpgradeGroup GetUpgradeGroup(const StoreItems& lItems);
  template <class T>
  static std::shared_ptr<StoreItem> FindItemOfRewardType(const StoreItems& lItems);

  void UpgradePurchaseRequest(SelectableListItem& lItem);
  void UtilityPurchaseRequested(SelectableListItem& lItem);
  void OneTimePurchaseRequested(SelectableListItem& lItem);

  // The group a leveled row sells; none for any other row.
  const LeveledUpgradeGroup* GroupOf(const SelectableListItem& lRow) const;

  void Fields(engine::FieldVisitor& v) override;

  std::vector<std::pair<engine::Ref<SelectableListItem>, LeveledUpgradeGroup>> m_Upgradables;
  bool m_AllUpgradesUnlocked = false;
  engine::Ref<engine::SceneObject> m_LoadingIndicator;

 private:
  // The description of a leveled row: the next-numbered key's text once the kind is maxed
  // out and that key has a text.
  static std::string LeveledDescription(
      const DuskNetClient::PelkCartRally::StoreItems::LeveledUpgrade& lReward);
  void InitLeveledRow(WideItemDisplay& lRow, std::shared_ptr<StoreItem> lItem);
  void AddFront(const char* lFront, bool lIsUtility);
  void DisplayAllLeveledUpgrades(const StoreItems& lItems);
  // Started by the press; every purchase starts alike.
  std::shared_ptr<StoreItem> BeginPurchase(SelectableListItem& lItem);

  std::string m_CurrentFront;
};
