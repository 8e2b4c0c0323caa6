/*
 * Fills the worlds list from the Worlds store front and handles the purchase of a row. InitMenu
 * starts _DelayedInit, which waits until the store fronts are ready, clears the list and makes a
 * row for each item whose first reward is a world. A press goes to OnWideItemPurchaseCallback,
 * whose answer updates the gold and the row, and starts the build again once all worlds are
 * unlocked.
 */
#include "game/ui/shop/WorldsMenu.h"

#include <stdexcept>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "game/profile/User.h"
#include "game/ui/shop/CombinedShop.h"
#include "game/ui/shop/ShopCommon.h"

ENGINE_REGISTER(WorldsMenu);
ENGINE_HANDLER(WorldsMenu, BackPressed);
ENGINE_HANDLER(WorldsMenu, UpdateGold);
ENGINE_HANDLER(WorldsMenu, BuyGoldPressed);

namespace {

using WorldRewardPackage = DuskNetClient::PelkCartRally::StoreItems::WorldRewardPackage;

bool AllWorldsUnlocked() {
  engine::Ref<User> lUser = User::Instance();
  // Without a profile the worlds count as locked, so their prices are still shown.
  return lUser && lUser->IsWorldUnlocked(WorldsEnum::all);
}

}  // namespace

void WorldsMenu::Fields(engine::FieldVisitor& v) {
  PurchaseMenuBase<WorldsMenu>::Fields(v);
  v.Field("m_LoadingIndicator", m_LoadingIndicator);
}

std::string WorldsMenu::MenuName() const {
  return ShopMenuName(*this);
}

void WorldsMenu::InitMenu() {
  m_ReturnMenu = "MainMenu";
  StartRoutine("_DelayedInit", _DelayedInit());
}

void WorldsMenu::OnDisable() {
  // Ends a build still waiting for the store fronts, so that it does not fill the list after the
  // tab is left.
  StopRoutine("_DelayedInit");
}

engine::Routine WorldsMenu::_DelayedInit() {
  if (m_LoadingIndicator) m_LoadingIndicator->SetActive(true);
  co_await engine::Until([] { return StoreFrontManager::StoreFrontsReady(); });
  if (m_LoadingIndicator) m_LoadingIndicator->SetActive(false);
  engine::Log::Info("Starting list population", this);
  if (!m_ListDisplay) {
    engine::Log::Error("WorldsMenu: there is no list to fill", this);
    co_return;
  }
  m_ListDisplay->ClearList();
  if (std::shared_ptr<StoreFrontManager::StoreFront> lFront =
          StoreFrontManager::GetStoreFront("Worlds");
      lFront && lFront->Items) {
    // The vector is copied, so the loop does not depend on the front's own list staying unchanged.
    const auto lItems = *lFront->Items;
    for (const std::shared_ptr<StoreFrontManager::StoreItem>& lItem : lItems) {
      if (!lItem) continue;
      std::shared_ptr<WorldRewardPackage> lWorld = shop::FirstReward<WorldRewardPackage>(*lItem);
      if (!lWorld) {
        shop::WarnNoRow("WorldsMenu", "Worlds", *lItem, "its first reward is no world");
        continue;
      }
      engine::Ref<WorldItem> lRow = MakeRow<WorldItem>(shop::RowName(*lItem));
      if (!lRow) continue;
      lRow->Init(shop::Text(lWorld->GetNameLocalizationKey()),
                 shop::Text(lWorld->GetDescriptionLocalizationKey()), lWorld->GetSpriteName(),
                 lItem,
                 SelectableListItem::ItemCallback(
                     [this](SelectableListItem& lPressed) { OnWideItemPurchaseCallback(lPressed); },
                     this));
      if (shop::FirstCost<shop::InAppPurchaseCost>(*lItem)) {
        // A world sold for real money counts as bought either by its own purchase or because all
        // worlds are unlocked; otherwise the row shows its price.
        if (shop::IsOwned(*lItem) || AllWorldsUnlocked())
          lRow->SetPurchased(true);
        else
          lRow->SetDataRealMoney(shop::NonGoldPriceText(*lItem));
      } else if (shop::IsFree(*lItem) || !lItem->Costs->front()) {
        lRow->SetPurchased(false);
      } else {
        lRow->SetPurchased(true);
      }
    }
  }
  // Runs even when the front is missing or has no items, so the display also follows the clearing
  // of the list.
  m_ListDisplay->RefreshDisplay();
  engine::Log::Info("List init complete.", this);
}

void WorldsMenu::OnWideItemPurchaseCallback(SelectableListItem& lItem) {
  // A row without an item throws before the cue plays or a purchase starts.
  if (!lItem.Data()) throw std::runtime_error(std::string(NO_DATA_MESSAGE));
  shop::PlaySelectCue();
  std::shared_ptr<StoreFrontManager::StoreItem> lData = lItem.Data();
  engine::Ref<WorldItem> lRow = dynamic_cast<WorldItem*>(&lItem);
  engine::Ref<WorldsMenu> lSelf(this);
  // The callback holds references to the menu and the row and shares ownership of the item. The
  // menu reference is tested before use, because the answer may come when the menu is gone.
  StoreFrontManager::PurchaseItem(*lData, [lSelf, lRow, lData](bool lSuccess) {
    engine::Log::Info(std::string("Worlds callback with result: ") + (lSuccess ? "True" : "False"));
    const std::optional<int32_t> lCoins = shop::Coins(*lData);
    if (!lSuccess) {
      if (lCoins) shop::ShowCannotAfford();
      return;
    }
    engine::Ref<User> lUser = User::Instance();
    if (lCoins) {
      // Comes before the test of the menu, so the coins spent are logged for a refund even if the
      // menu no longer exists.
      if (lUser) lUser->LogMoneyForWorldsRefund(*lCoins);
    } else if (lRow) {
      lRow->SetPurchased(true);
    }
    if (!lSelf) return;
    lSelf->UpdateGold();
    if (lRow) {
      lRow->SetDataRealMoney(std::nullopt);
      lRow->SetPurchased(lCoins.has_value());
    }
    // The rebuild replaces the pressed row: nothing of it is touched after this.
    if (AllWorldsUnlocked()) lSelf->InitMenu();
  });
}
