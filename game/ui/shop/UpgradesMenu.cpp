/*
 * Fills the upgrades list from the Utilities, Powerups and Specials store fronts and sells what
 * its rows show. InitMenu starts _DelayedInit, which waits for the fronts, empties the list and
 * m_Upgradables together, and adds the three sections. A row holds its store item and a press
 * callback; the purchase answer then updates the row in place or runs InitMenu again for a fresh
 * list. m_Upgradables ties a leveled row to the group of items it steps through, so a purchase can
 * move that row on to the next level.
 */
#include "game/ui/shop/UpgradesMenu.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "game/profile/User.h"
#include "game/ui/ClickBlocker.h"
#include "game/ui/shop/CombinedShop.h"
#include "game/ui/shop/ShopCommon.h"

ENGINE_REGISTER(UpgradesMenu);
ENGINE_HANDLER(UpgradesMenu, BackPressed);
ENGINE_HANDLER(UpgradesMenu, UpdateGold);
ENGINE_HANDLER(UpgradesMenu, BuyGoldPressed);

using namespace DuskNetClient::PelkCartRally::StoreItems;

namespace {

constexpr const char* kNoData =
    "You have created a Wide Item bar but not given it any object data.";

void SetShown(const engine::Ref<engine::SceneObject>& lObject, bool lShown) {
  if (lObject) lObject->SetActive(lShown);
}

// lLevel + 1 without overflow, kept within the 32-bit range.
int32_t NextLevel(int64_t lLevel) {
  // The sum is made in 64 bits: for 2147483647 it is 2147483648, which is then cut back to
  // 2147483647 instead of wrapping to a negative level.
  return static_cast<int32_t>(std::min<int64_t>(lLevel + 1, std::numeric_limits<int32_t>::max()));
}

// A negative price is shown as none.
int32_t ShownPrice(std::optional<int32_t> lCoins) {
  // A missing price and a price of 0 also come out as 0, so rows can pass the result on without a
  // check.
  return lCoins && *lCoins > 0 ? *lCoins : 0;
}

void LogUpgradeRefund(User& lUser, std::optional<int32_t> lCoins) {
  // An item without a coin price, or with one of 0 or less, leaves no entry in the refund log.
  if (lCoins && *lCoins > 0) lUser.LogMoneyForUpgradeRefund(*lCoins);
}

}  // namespace

// ---------------------------------------------------------------------------
// LeveledUpgradeGroup

std::shared_ptr<UpgradesMenu::StoreItem> UpgradesMenu::LeveledUpgradeGroup::GetItem(
    int lIndex) const {
  // The empty case must leave first, because the clamp below would otherwise have an upper bound
  // of -1. With three items, index 7 gives the last one and index -1 the first.
  if (!m_Items || m_Items->empty()) return nullptr;
  return (*m_Items)[std::clamp(lIndex, 0, static_cast<int>(m_Items->size()) - 1)];
}

float UpgradesMenu::LeveledUpgradeGroup::GetProgress(int32_t lCurrentLevel) const {
  // Guards the division while no level is known. With a top level of 5, level 3 gives 0.6 and
  // level 9 is clamped to 5 and gives 1.
  if (m_MaxLevel <= 0) return 0;
  return static_cast<float>(std::clamp(lCurrentLevel, 0, m_MaxLevel)) /
         static_cast<float>(m_MaxLevel);
}

void UpgradesMenu::LeveledUpgradeGroup::AddItem(std::shared_ptr<StoreItem> lUpgrade) {
  if (!lUpgrade || !lUpgrade->Costs || lUpgrade->Costs->empty()) return;
  if (!m_Items) {
    m_Items.emplace();
    m_MaxLevel = 0;
  }
  // Compares pointers, not contents: two separate items for the same level are both kept, and
  // GetItemOfLevel then returns the one added first.
  if (std::find(m_Items->begin(), m_Items->end(), lUpgrade) != m_Items->end()) return;
  m_Items->push_back(lUpgrade);
  // The maximum only grows, so items may arrive in any order of level.
  if (std::shared_ptr<LeveledUpgrade> lReward = shop::FirstReward<LeveledUpgrade>(*lUpgrade))
    m_MaxLevel = std::max(m_MaxLevel, lReward->Level);
}

std::shared_ptr<UpgradesMenu::StoreItem> UpgradesMenu::LeveledUpgradeGroup::GetItemOfLevel(
    int32_t lLevel) const {
  if (lLevel <= 0) lLevel = 1;
  // Asking for a level past the top gives the top item, which is how a fully upgraded kind keeps
  // its row: at level 5 of 5 the callers ask for 6 and get the item of level 5 again.
  if (lLevel > m_MaxLevel) lLevel = m_MaxLevel;
  if (!m_Items) return nullptr;
  for (const std::shared_ptr<StoreItem>& lItem : *m_Items) {
    std::shared_ptr<LeveledUpgrade> lReward = shop::FirstReward<LeveledUpgrade>(*lItem);
    if (lReward && lReward->Level == lLevel) return lItem;
  }
  // Reached when the catalogue has a gap: with levels 1, 2 and 4, asking for 3 finds nothing
  // although the top is 4. Callers must handle the null.
  return nullptr;
}

// ---------------------------------------------------------------------------
// Building the list

void UpgradesMenu::Fields(engine::FieldVisitor& v) {
  PurchaseMenuBase<UpgradesMenu>::Fields(v);
  v.Field("m_LoadingIndicator", m_LoadingIndicator);
}

std::string UpgradesMenu::MenuName() const {
  return ShopMenuName(*this);
}

void UpgradesMenu::OnDisable() {
  // Ends a build that is still waiting for the store fronts, so the list is not filled after the
  // tab is left.
  StopRoutine("_DelayedInit");
}

void UpgradesMenu::InitMenu() {
  m_ReturnMenu = "MainMenu";
  // InitMenu is also called from purchase answers, so an earlier build may still be waiting under
  // this name; it is stopped before the new one starts.
  StopRoutine("_DelayedInit");
  StartRoutine("_DelayedInit", _DelayedInit());
}

engine::Routine UpgradesMenu::_DelayedInit() {
  SetShown(m_LoadingIndicator, true);
  co_await engine::Until([] { return StoreFrontManager::StoreFrontsReady(); });
  SetShown(m_LoadingIndicator, false);
  engine::Ref<User> lUser = User::Instance();
  // Read once per build and used by each leveled row. Buying the all-upgrades item therefore has
  // to go through InitMenu before the rows reflect it. Without a profile it counts as not
  // unlocked.
  m_AllUpgradesUnlocked = lUser && lUser->HasUnlockedAllUpgrades();
  if (!m_ListDisplay) {
    engine::Log::Error("UpgradesMenu: there is no list to fill", this);
    co_return;
  }
  m_ListDisplay->ClearList();
  // The pairs in here refer to rows of the list just cleared, so the two are emptied together.
  m_Upgradables.clear();
  AddUtilities();
  AddPowerups();
  AddSpecials();
  m_ListDisplay->RefreshDisplay();
}

void UpgradesMenu::AddFront(const char* lFront, bool lIsUtility) {
  std::shared_ptr<StoreFrontManager::StoreFront> lStoreFront =
      StoreFrontManager::GetStoreFront(lFront);
  if (!lStoreFront || !lStoreFront->Items) return;
  // Set before the rows are made, because AddNonProgress names this front when it warns about an
  // item it cannot show.
  m_CurrentFront = lFront;
  // Works on a copy of the vector, so the loop does not depend on the front's own list staying
  // unchanged. Null entries are skipped by AddNonProgress.
  const StoreItems lItems = *lStoreFront->Items;
  for (const std::shared_ptr<StoreItem>& lItem : lItems) AddNonProgress(lItem, lIsUtility);
}

void UpgradesMenu::AddUtilities() {
  if (engine::Ref<WideItemDisplay> lHeader =
          MakeRow<WideItemDisplay>(shop::HeaderRowName("upgrade_category_utilities")))
    lHeader->InitAsHeader(shop::Text("upgrade_category_utilities"));
  AddFront("Utilities", true);
}

// This front mixes leveled items with one-offs, so rows are picked by reward type instead of
// through AddFront: all-upgrades first, then the leveled kinds, then the mystery box. The header
// is made before the front is looked up and stays even if the front is missing.
void UpgradesMenu::AddPowerups() {
  engine::Log::Warning("Creating item bar", this);
  engine::Ref<WideItemDisplay> lHeader =
      MakeRow<WideItemDisplay>(shop::HeaderRowName("upgrade_category_powerups"));
  engine::Log::Warning("Initializing bar as header", this);
  if (lHeader) lHeader->InitAsHeader(shop::Text("upgrade_category_powerups"));
  engine::Log::Warning("Getting store front.", this);
  std::shared_ptr<StoreFrontManager::StoreFront> lStoreFront =
      StoreFrontManager::GetStoreFront("Powerups");
  if (!lStoreFront) {
    engine::Log::Info("Error loading store front data.", this);
    return;
  }
  m_CurrentFront = "Powerups";
  // A front without an item list is treated as an empty one: both searches give null, which
  // AddNonProgress ignores, and the leveled kinds find no items.
  const StoreItems lItems = lStoreFront->Items.value_or(StoreItems{});
  engine::Log::Warning("Creating dictionary for upgradables.", this);
  m_Upgradables.clear();
  engine::Log::Warning("Displaying special case all upgrades item.", this);
  AddNonProgress(FindItemOfRewardType<AllUpgrades>(lItems), false);
  DisplayAllLeveledUpgrades(lItems);
  AddNonProgress(FindItemOfRewardType<MysteryBox>(lItems), false);
}

void UpgradesMenu::DisplayAllLeveledUpgrades(const StoreItems& lItems) {
// Expanded for the classes named by PELK_LEVELED_UPGRADE_KINDS. Only SurfboardUpgrade depends on a
// world: for another class the first test is already true and the summer world is not asked about.
#define PELK_DISPLAY_KIND(Class)                                                          \
  if (!std::is_same_v<Class, SurfboardUpgrade> || shop::WorldEnabled(WorldsEnum::summer)) \
    DisplayLeveledUpgrade<Class>(lItems);
  PELK_LEVELED_UPGRADE_KINDS(PELK_DISPLAY_KIND)
#undef PELK_DISPLAY_KIND
}

void UpgradesMenu::AddSpecials() {
  if (engine::Ref<WideItemDisplay> lHeader =
          MakeRow<WideItemDisplay>(shop::HeaderRowName("upgrades_tmp_dlcs")))
    lHeader->InitAsHeader(shop::Text("upgrades_tmp_dlcs"));
  AddFront("Specials", false);
}

// The first match in catalogue order wins; a second item with the same reward type gets no row in
// AddPowerups.
template <class T>
std::shared_ptr<UpgradesMenu::StoreItem> UpgradesMenu::FindItemOfRewardType(
    const StoreItems& lItems) {
  for (const std::shared_ptr<StoreItem>& lItem : lItems)
    if (lItem && shop::FirstReward<T>(*lItem)) return lItem;
  return nullptr;
}

template <class T>
UpgradesMenu::LeveledUpgradeGroup UpgradesMenu::GetUpgradeGroup(const StoreItems& lItems) {
  LeveledUpgradeGroup lGroup;
  for (const std::shared_ptr<StoreItem>& lItem : lItems)
    if (lItem && shop::FirstReward<T>(*lItem)) lGroup.AddItem(lItem);
  return lGroup;
}

std::string UpgradesMenu::LeveledDescription(const LeveledUpgrade& lReward) {
  const std::string lKey = lReward.GetDescriptionLocalizationKey();
  std::string lText = shop::Text(lKey);
  engine::Ref<User> lUser = User::Instance();
  // Before the kind is maxed out, or without a profile, the reward's own description is used
  // unchanged.
  if (!lUser || !lUser->UpgradeIsMaxedOut(lReward.NameKey.value_or(""))) return lText;
  if (lKey.empty() || lKey.back() < '0' || lKey.back() > '9') return lText;
  // Replaces the last digit by the next number, so a key ending in 4 becomes one ending in 5.
  // Without a text under that key the current description stays.
  const std::string lNextKey =
      lKey.substr(0, lKey.size() - 1) + std::to_string(lKey.back() - '0' + 1);
  return shop::HasText(lNextKey) ? shop::Text(lNextKey) : lText;
}

void UpgradesMenu::InitLeveledRow(WideItemDisplay& lRow, std::shared_ptr<StoreItem> lItem) {
  // The item must be non-null and have a LeveledUpgrade as its first reward, since both are used
  // unchecked. Items returned by GetItemOfLevel meet this. The method also serves to refill an
  // existing row after a purchase.
  std::shared_ptr<LeveledUpgrade> lReward = shop::FirstReward<LeveledUpgrade>(*lItem);
  lRow.Init(shop::Text(lReward->GetNameLocalizationKey()), LeveledDescription(*lReward),
            lReward->GetSpriteName(), lItem,
            SelectableListItem::ItemCallback(
                [this](SelectableListItem& lPressed) { UpgradePurchaseRequest(lPressed); }, this));
}

template <class T>
void UpgradesMenu::DisplayLeveledUpgrade(const StoreItems& lItems) {
  engine::Log::Info("Displaying Leveled Upgrade: " + std::string(T::CLASS_NAME), this);
  LeveledUpgradeGroup lGroup = GetUpgradeGroup<T>(lItems);
  if (lGroup.GroupSize() < 1) return;
  engine::Ref<User> lUser = User::Instance();
  if (!lUser) {
    engine::Log::Error("UpgradesMenu: there is no profile to read upgrades from", this);
    return;
  }
  std::shared_ptr<T> lCurrent = lUser->GetCurrentUpgrade<T>();
  std::shared_ptr<StoreItem> lRowItem;
  if (m_AllUpgradesUnlocked) {
    // One past the top is clamped back to the top, so this picks the item of the highest level.
    // The profile is then set to that level and read again, which makes the progress bar below
    // full.
    lRowItem = lGroup.GetItemOfLevel(NextLevel(lGroup.MaxLevel()));
    if (lRowItem) lUser->SetUpgrade(shop::FirstReward<LeveledUpgrade>(*lRowItem).get());
    lCurrent = lUser->GetCurrentUpgrade<T>();
  } else {
    // With nothing owned the row sells level 1, with level 2 owned it sells level 3, and at the
    // top it stays on the top item.
    lRowItem = lGroup.GetItemOfLevel(lCurrent ? NextLevel(lCurrent->Level) : 1);
  }
  if (!lRowItem) return;
  // The row shows each level in turn, so it is named after its kind.
  engine::Ref<WideItemDisplay> lRow = MakeRow<WideItemDisplay>(shop::RowName(T::CLASS_NAME));
  if (!lRow) return;
  InitLeveledRow(*lRow, lRowItem);
  // The bar shows the level owned while the price is that of the level for sale: owning 2 of 5
  // gives 0.4 beside the price of level 3.
  lRow->SetDataProgress(lGroup.GetProgress(lCurrent ? lCurrent->Level : 0),
                        ShownPrice(shop::Coins(*lRowItem)));
  // Keeps the group with its row so that UpgradePurchaseRequest can find the following level
  // through GroupOf without searching the store front again.
  m_Upgradables.emplace_back(engine::Ref<SelectableListItem>(lRow.Get()), std::move(lGroup));
}

void UpgradesMenu::AddNonProgress(std::shared_ptr<StoreItem> lStoreItem, bool lIsUtility) {
  if (!lStoreItem) return;
  std::shared_ptr<GenericUpgradesItem> lReward =
      shop::FirstReward<GenericUpgradesItem>(*lStoreItem);
  if (!lReward) {
    shop::WarnNoRow("UpgradesMenu", m_CurrentFront, *lStoreItem,
                    "its first reward is no upgrade item");
    return;
  }
  engine::Ref<WideItemDisplay> lRow = MakeRow<WideItemDisplay>(shop::RowName(*lStoreItem));
  if (!lRow) return;
  // A utility can be bought repeatedly and gets its count refreshed, while the other handler
  // treats the purchase as final and removes the price.
  SelectableListItem::ItemCallback lBuy =
      lIsUtility
          ? SelectableListItem::ItemCallback(
                [this](SelectableListItem& lPressed) { UtilityPurchaseRequested(lPressed); }, this)
          : SelectableListItem::ItemCallback(
                [this](SelectableListItem& lPressed) { OneTimePurchaseRequested(lPressed); }, this);
  lRow->Init(shop::Text(lReward->GetNameLocalizationKey()),
             shop::Text(lReward->GetDescriptionLocalizationKey()), lReward->GetSpriteName(),
             lStoreItem, std::move(lBuy));
  engine::Ref<User> lUser = User::Instance();
  const std::optional<int32_t> lCoins = shop::Coins(*lStoreItem);
  // The kind of price picks the display: a utility with a coin price shows its owned count,
  // another coin item its price unless the mystery box is unlocked, and an item without coins its
  // real-money price unless it is owned or all upgrades are unlocked.
  if (lCoins && lIsUtility) {
    const auto& lRewardItem = *lReward;
    lRow->SetDataCount(lUser ? lUser->GetUtilityCount(typeid(lRewardItem)) : 0, ShownPrice(lCoins));
  } else if (lCoins) {
    if (lUser && lUser->HasMysteryBoxUnlocked())
      lRow->SetDataRealMoney(std::nullopt);
    else
      lRow->SetSoftCost(ShownPrice(lCoins));
  } else if (shop::IsOwned(*lStoreItem) || (lUser && lUser->HasUnlockedAllUpgrades())) {
    lRow->SetDataRealMoney(std::nullopt);
  } else {
    lRow->SetDataRealMoney(shop::NonGoldPriceText(*lStoreItem));
  }
}

const UpgradesMenu::LeveledUpgradeGroup* UpgradesMenu::GroupOf(
    const SelectableListItem& lRow) const {
  // Matches by the row's identity, because the item a leveled row holds changes with each level
  // bought. The returned pointer leads into m_Upgradables and must not be kept across a rebuild,
  // which clears that vector.
  for (const auto& [lKey, lGroup] : m_Upgradables)
    if (lKey.Get() == &lRow) return &lGroup;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Buying

std::shared_ptr<UpgradesMenu::StoreItem> UpgradesMenu::BeginPurchase(SelectableListItem& lItem) {
  // A row without an item throws before the cue plays or a purchase starts.
  if (!lItem.Data()) throw std::runtime_error(kNoData);
  shop::PlaySelectCue();
  return lItem.Data();
}

void UpgradesMenu::UpgradePurchaseRequest(SelectableListItem& lItem) {
  std::shared_ptr<StoreItem> lStoreItem = BeginPurchase(lItem);
  engine::Ref<WideItemDisplay> lRow(dynamic_cast<WideItemDisplay*>(&lItem));
  // The callback shares ownership of the item, so the price and reward it reads are those of the
  // level bought, even after the row has moved on to another item.
  StoreFrontManager::PurchaseItem(*lStoreItem, [this, lRow, lStoreItem](bool lSuccess) {
    const std::optional<int32_t> lCoins = shop::Coins(*lStoreItem);
    if (!lSuccess) {
      // Only a failed coin purchase brings up the cannot-afford message; a failed purchase without
      // a coin price ends silently.
      if (lCoins) shop::ShowCannotAfford();
      return;
    }
    engine::Ref<User> lUser = User::Instance();
    if (!lUser) return;
    LogUpgradeRefund(*lUser, lCoins);
    std::shared_ptr<LeveledUpgrade> lUpgrade = shop::FirstReward<LeveledUpgrade>(*lStoreItem);
    if (!lUpgrade) return;
    lUser->SetUpgrade(lUpgrade.get());
    UpdateGold();
    const LeveledUpgradeGroup* lGroup = lRow ? GroupOf(*lRow) : nullptr;
    if (!lGroup) return;
    const int32_t lLevel = lUpgrade->Level;
    // Must come before the row is filled again, because LeveledDescription asks the profile
    // whether the kind is maxed out. After buying level 5 of 5 the row keeps the level 5 item,
    // with a full bar and the follow-up description if one exists.
    if (lLevel == lGroup->MaxLevel()) lUser->SetUpgradeMaxedOut(lUpgrade->NameKey.value_or(""));
    std::shared_ptr<StoreItem> lNext = lGroup->GetItemOfLevel(NextLevel(lLevel));
    if (!lNext) {
      // The catalogue skips the next level: the rebuild leaves this kind out.
      InitMenu();
      return;
    }
    InitLeveledRow(*lRow, lNext);
    lRow->SetDataProgress(lGroup->GetProgress(lLevel), ShownPrice(shop::Coins(*lNext)));
  });
}

void UpgradesMenu::UtilityPurchaseRequested(SelectableListItem& lItem) {
  std::shared_ptr<StoreItem> lStoreItem = BeginPurchase(lItem);
  engine::Ref<WideItemDisplay> lRow(dynamic_cast<WideItemDisplay*>(&lItem));
  StoreFrontManager::PurchaseItem(*lStoreItem, [this, lRow, lStoreItem](bool lSuccess) {
    const std::optional<int32_t> lCoins = shop::Coins(*lStoreItem);
    if (!lSuccess) {
      if (lCoins) shop::ShowCannotAfford();
      return;
    }
    UpdateGold();
    engine::Ref<User> lUser = User::Instance();
    std::shared_ptr<GenericUpgradesItem> lReward =
        shop::FirstReward<GenericUpgradesItem>(*lStoreItem);
    if (lRow && lUser && lReward) {
      const auto& lRewardItem = *lReward;
      // The count is read back from the profile instead of being raised by one here. The row keeps
      // its item, so it can be pressed again.
      lRow->SetDataCount(lUser->GetUtilityCount(typeid(lRewardItem)), ShownPrice(lCoins));
    }
  });
}

void UpgradesMenu::OneTimePurchaseRequested(SelectableListItem& lItem) {
  std::shared_ptr<StoreItem> lStoreItem = BeginPurchase(lItem);
  engine::Ref<WideItemDisplay> lRow(dynamic_cast<WideItemDisplay*>(&lItem));
  const std::optional<int32_t> lCoins = shop::Coins(*lStoreItem);
  // Lowered by the answer, or here when the purchase unwinds without one.
  struct BlockerGuard {
    // Stays false for an item without a coin price, for which the click blocker is not raised, so
    // the destructor then leaves the blocker alone.
    bool raised = false;
    ~BlockerGuard() {
      if (raised) ClickBlocker::Show(false);
    }
  } lBlocker;
  if (lCoins) {
    ClickBlocker::Show(true);
    lBlocker.raised = true;
  }
  StoreFrontManager::PurchaseItem(*lStoreItem,
                                  [this, lRow, lStoreItem, lCoins, &lBlocker](bool lSuccess) {
                                    if (lBlocker.raised) {
                                      lBlocker.raised = false;
                                      ClickBlocker::Show(false);
                                    }
                                    if (!lSuccess) {
                                      if (lCoins) shop::ShowCannotAfford();
                                      return;
                                    }
                                    if (lRow) lRow->SetDataRealMoney(std::nullopt);
                                    engine::Ref<User> lUser = User::Instance();
                                    // Among the items sold through this handler, only the mystery
                                    // box has its coins entered in the refund log.
                                    if (lUser && shop::FirstReward<MysteryBox>(*lStoreItem))
                                      LogUpgradeRefund(*lUser, lCoins);
                                    // The rebuild destroys this row; nothing below touches it.
                                    if (shop::FirstReward<AllUpgrades>(*lStoreItem)) InitMenu();
                                    UpdateGold();
                                  });
}
