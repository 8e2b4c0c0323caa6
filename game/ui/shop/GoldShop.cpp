/*
 * Fills the gold tab's list from the "Gold" store front and sends a row's buy press to the store.
 * InitMenu starts _DelayedInit, which waits for the store fronts, clears the list and adds a row
 * per usable item. A discount item on a standing offer also starts _Tick, which begins the build
 * again once the offer has ended. Purchases arrive through the static hook set in Awake and finish
 * in a callback that refreshes the gold label.
 */
#include "game/ui/shop/GoldShop.h"

#include "engine/content/ClassRegistry.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "game/ui/ClickBlocker.h"
#include "game/ui/lists/ListHooks.h"
#include "game/ui/shop/CombinedShop.h"
#include "game/ui/shop/OfferPopup.h"
#include "game/ui/shop/ShopCommon.h"

ENGINE_REGISTER(GoldShop);
ENGINE_HANDLER(GoldShop, BackPressed);
ENGINE_HANDLER(GoldShop, UpdateGold);
ENGINE_HANDLER(GoldShop, BuyGoldPressed);

namespace {

using GoldRewardPackage = DuskNetClient::PelkCartRally::StoreItems::GoldRewardPackage;

// The search resumes behind the inserted text, so a replacement that itself contains lWhat is not
// replaced again. lWhat must not be empty, since an empty pattern matches at every position and
// the loop would not end.
void ReplaceAll(std::string& lText, std::string_view lWhat, const std::string& lWith) {
  for (size_t at = lText.find(lWhat); at != std::string::npos;
       at = lText.find(lWhat, at + lWith.size()))
    lText.replace(at, lWhat.size(), lWith);
}

// A case-sensitive match on the catalogue name: "Gold 130k Discount" counts, and an item without a
// name does not.
bool IsDiscount(const StoreFrontManager::StoreItem& lItem) {
  return lItem.Name && lItem.Name->find("Discount") != std::string::npos;
}

}  // namespace

void GoldShop::Fields(engine::FieldVisitor& v) {
  PurchaseMenuBase<GoldShop>::Fields(v);
  v.Field("m_LoadingIndicator", m_LoadingIndicator);
}

void GoldShop::Awake() {
  PurchaseMenuBase<GoldShop>::Awake();
  // The hook looks the tab up at each press instead of capturing this, so it holds no pointer to a
  // tab that may be gone.
  ListHooks::ItemPurchase = [](GoldListItem& lRow) {
    if (engine::Ref<GoldShop> lShop = Instance())
      lShop->ItemPurchase(lRow);
    else
      engine::Log::Error("GoldListItem.BuyPressed: there is no gold tab");
  };
}

std::string GoldShop::MenuName() const {
  return ShopMenuName(*this);
}

void GoldShop::OnBackPressed() {
  PurchaseMenuBase<GoldShop>::OnBackPressed();
}

void GoldShop::InitMenu() {
  m_ReturnMenu = "MainMenu";
  StartRoutine("_DelayedInit", _DelayedInit());
}

// The base step is not called, because it would cancel the repeating gold refresh that Start sets
// up only once.
void GoldShop::OnDisable() {
  StopAllRoutines();
}

engine::Routine GoldShop::_DelayedInit() {
  if (m_LoadingIndicator) m_LoadingIndicator->SetActive(true);
  co_await engine::Until([] { return StoreFrontManager::StoreFrontsReady(); });
  if (m_LoadingIndicator) m_LoadingIndicator->SetActive(false);
  if (!m_ListDisplay) {
    engine::Log::Error("GoldShop: there is no list to fill", this);
    co_return;
  }
  m_ListDisplay->ClearList();
  if (std::shared_ptr<StoreFrontManager::StoreFront> lFront =
          StoreFrontManager::GetStoreFront("Gold");
      lFront && lFront->Items) {
    // A copy of the list, so the loop does not depend on the front's own list staying unchanged
    // while rows are made.
    const auto lItems = *lFront->Items;
    for (const std::shared_ptr<StoreFrontManager::StoreItem>& lItem : lItems) {
      if (!lItem || !lItem->ItemEnabled) continue;
      if (!shop::FirstReward<GoldRewardPackage>(*lItem)) {
        shop::WarnNoRow("GoldShop", "Gold", *lItem, "its first reward is no gold pack");
        continue;
      }
      if (IsDiscount(*lItem) && OfferPopup::IsOfferAvailable()) StartRoutine("_Tick", _Tick());
      AddNonProgress(lItem);
    }
  }
  m_ListDisplay->RefreshDisplay();
}

void GoldShop::AddNonProgress(const std::shared_ptr<StoreFrontManager::StoreItem>& lStoreItem) {
  if (!lStoreItem) return;
  std::shared_ptr<GoldRewardPackage> lGold = shop::FirstReward<GoldRewardPackage>(*lStoreItem);
  if (!lGold) {
    shop::WarnNoRow("GoldShop", "Gold", *lStoreItem, "its first reward is no gold pack");
    return;
  }
  engine::Ref<GoldListItem> lRow = MakeRow<GoldListItem>(shop::RowName(*lStoreItem));
  if (!lRow) return;
  std::string lDetails = shop::Text(lGold->GetNameLocalizationKey());
  // The localised text carries the place for the amount: "%s Gold" with 500 becomes "500 Gold".
  ReplaceAll(lDetails, "%s", std::to_string(lGold->GoldAmount));
  lRow->Init(lDetails, shop::PriceText(*lStoreItem), lStoreItem);
  lRow->SetOnSale(IsDiscount(*lStoreItem));
}

engine::Routine GoldShop::_Tick() {
  while (true) {
    if (!OfferPopup::IsOfferAvailable()) {
      engine::Log::Info("Offer expired", this);
      StoreFrontManager::RescanMetaData();
      // The rebuild runs as its own routine and this watch ends; a new watch starts only if the
      // rebuild finds the offer standing again.
      StartRoutine("_DelayedInit", _DelayedInit());
      co_return;
    }
    co_await engine::Seconds(1);
  }
}

void GoldShop::ItemPurchase(GoldListItem& lItem) {
  std::shared_ptr<StoreFrontManager::StoreItem> lData = lItem.Data();
  if (!lData) {
    engine::Log::Error("GoldShop.ItemPurchase: the row holds no store item", this);
    return;
  }
  engine::Log::Warning("[IAP] Starting IAP purchase", this);
  shop::PlaySelectCue();
  // The blocker goes up before the purchase starts; if the callback ran inside PurchaseItem,
  // raising it afterwards would leave it up. The callback lowers it on success and on failure.
  ClickBlocker::Show(true);
  engine::Log::Warning("[IAP] Put up the click blocker", this);
  engine::Ref<GoldShop> lSelf(this);
  StoreFrontManager::PurchaseItem(*lData, [lSelf](bool) {
    ClickBlocker::Show(false);
    engine::Log::Warning("[IAP] Bought down the click blocker");
    if (lSelf) lSelf->UpdateGold();
  });
}
