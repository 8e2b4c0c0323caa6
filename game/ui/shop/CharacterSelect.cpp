/*
 * Fills the tab from the "Characters" store front and handles preview, purchase and activation.
 * InitMenu starts _DelayedInit, which waits for the store, builds the rows and then starts
 * _IntialDisplay, which waits for the overlay and previews the current character. A selection runs
 * through OnSelectionChanged into UpdatePreviewForCharacter, and the buy button acts on the row
 * kept in m_Selected. OnDisable stops both routines, since either may still be waiting.
 */
#include "game/ui/shop/CharacterSelect.h"

#include "engine/content/ClassRegistry.h"
#include "engine/core/Ascii.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "game/profile/User.h"
#include "game/ui/overlays/CharacterOverlayController.h"
#include "game/ui/shop/CombinedShop.h"
#include "game/ui/shop/ShopCommon.h"

ENGINE_REGISTER(CharacterSelect);
ENGINE_HANDLER(CharacterSelect, BackPressed);
ENGINE_HANDLER(CharacterSelect, UpdateGold);
ENGINE_HANDLER(CharacterSelect, BuyGoldPressed);
ENGINE_HANDLER(CharacterSelect, PurchaseCharacterPressed);

namespace {

void SetShown(const engine::Ref<engine::SceneObject>& lObject, bool lShown) {
  if (lObject) lObject->SetActive(lShown);
}

// Switches the object that carries the label, so anything else on that object or below it goes
// with it.
void SetShown(const engine::Ref<engine::Label>& lLabel, bool lShown) {
  if (lLabel) lLabel->Owner().SetActive(lShown);
}

void SetText(const engine::Ref<engine::Label>& lLabel, const std::string& lText) {
  if (lLabel) lLabel->SetText(lText);
}

}  // namespace

void CharacterSelect::Fields(engine::FieldVisitor& v) {
  PurchaseMenuBase<CharacterSelect>::Fields(v);
  v.Field("m_PreviewMarker", m_PreviewMarker);
  v.Field("m_NameLabel", m_NameLabel);
  v.Field("m_DescriptionLabel", m_DescriptionLabel);
  v.Field("m_PriceLabel", m_PriceLabel);
  v.Field("m_CoinIcon", m_CoinIcon);
  v.Field("m_BuyButton", m_BuyButton);
  v.Field("m_AllCharactersDisplay", m_AllCharactersDisplay);
  v.Field("m_CharacterOverlayDisplay", m_CharacterOverlayDisplay);
  v.Field("m_LoadingIndicator", m_LoadingIndicator);
}

std::string CharacterSelect::MenuName() const {
  return ShopMenuName(*this);
}

void CharacterSelect::InitMenu() {
  m_ReturnMenu = "MainMenu";
  // A run still waiting for the store is dropped first, so that two runs cannot fill the same
  // list.
  StopRoutine("_DelayedInit");
  StartRoutine("_DelayedInit", _DelayedInit());
}

engine::Routine CharacterSelect::_DelayedInit() {
  SetShown(m_LoadingIndicator, true);
  co_await engine::Until([] { return StoreFrontManager::StoreFrontsReady(); });
  SetShown(m_LoadingIndicator, false);
  engine::Log::Info("Starting list population", this);
  // Leaving here also skips the start of _IntialDisplay, so without a list the overlay is not
  // activated by this tab.
  if (!m_ListDisplay) {
    engine::Log::Error("CharacterSelect: there is no list to fill", this);
    co_return;
  }
  m_ListDisplay->ClearList();
  engine::Ref<User> lUser = User::Instance();
  if (std::shared_ptr<StoreFrontManager::StoreFront> lFront =
          StoreFrontManager::GetStoreFront("Characters");
      lFront && lFront->Items) {
    // The loop walks its own copy of the item list, so a change to the store front's list
    // meanwhile cannot disturb it.
    const auto lItems = *lFront->Items;
    for (const std::shared_ptr<StoreFrontManager::StoreItem>& lItem : lItems) {
      if (!lItem) continue;
      std::shared_ptr<CharacterRewardPackage> lCharacter =
          shop::FirstReward<CharacterRewardPackage>(*lItem);
      // Only the first reward decides: an item that leads with something else gets a warning and
      // no row.
      if (!lCharacter) {
        shop::WarnNoRow("CharacterSelect", "Characters", *lItem,
                        "its first reward is no character");
        continue;
      }
      engine::Ref<AlertableListItem> lRow = MakeRow<AlertableListItem>(shop::RowName(*lItem));
      if (!lRow) continue;
      lRow->Init(shop::Text(lCharacter->GetNameLocalizationKey()), lItem, false, false);
      // A free character needs no purchase: building the list unlocks it, so it can count as owned
      // when it is selected.
      if (shop::IsFree(*lItem) && lUser) lUser->UnlockCharacter(lCharacter->Character.value_or(""));
    }
  }
  m_ListDisplay->RefreshDisplay();
  engine::Log::Info("List init complete.", this);
  StartRoutine("_IntialDisplay", _IntialDisplay());
}

engine::Routine CharacterSelect::_IntialDisplay() {
  co_await engine::Until([] { return bool(CharacterOverlayController::Instance()); });
  CharacterOverlayController::Instance()->Activate();
  if (engine::Ref<User> lUser = User::Instance())
    UpdatePreviewForCharacter(lUser->LoadCurrentCharacter(), "", nullptr);
  // Has to come last. For a character that is not unlocked the preview shows the buy button and,
  // with the empty cost passed above, the placeholder price; this hides both again.
  HidePurchase();
}

void CharacterSelect::HidePurchase() {
  SetShown(m_PriceLabel, false);
  SetShown(m_BuyButton, false);
}

void CharacterSelect::OnSelectionChanged(SelectableListItem& lSelected) {
  PurchaseMenuBase<CharacterSelect>::OnSelectionChanged(lSelected);
  // Kept before the checks below, so a row without data still becomes the selection; the purchase
  // and OnDisable test the data again for that reason.
  m_Selected = &lSelected;
  if (!lSelected.Data()) return;
  const StoreFrontManager::StoreItem& lItem = *lSelected.Data();
  std::shared_ptr<CharacterRewardPackage> lCharacter =
      shop::FirstReward<CharacterRewardPackage>(lItem);
  if (!lCharacter) return;
  std::shared_ptr<InAppPurchaseCost> lIAP = shop::FirstCost<InAppPurchaseCost>(lItem);
  std::string lPrice;
  // A coin price wins over a real-money one: 500 coins give "500" even if the item can also be
  // bought with money. With neither, the text stays empty and the preview shows the placeholder.
  if (std::optional<int32_t> lCoins = shop::Coins(lItem))
    lPrice = std::to_string(*lCoins);
  else if (lIAP)
    lPrice = shop::RealMoneyPriceText(lItem).value_or("");
  UpdatePreviewForCharacter(*lCharacter, lPrice, lIAP.get());
}

void CharacterSelect::UpdatePreviewForCharacter(const CharacterRewardPackage& lCharacter,
                                                const std::string& lCost,
                                                const InAppPurchaseCost* lIAPCost) {
  SetText(m_NameLabel, shop::Text(lCharacter.GetNameLocalizationKey()));
  SetText(m_DescriptionLabel, shop::Text(lCharacter.GetDescriptionLocalizationKey()));
  const std::string lName = lCharacter.Character.value_or("");
  engine::Ref<User> lUser = User::Instance();
  const bool lUnlocked = lUser && lUser->IsCharacterUnlocked(lName);
  // With a real-money cost, being unlocked is not enough: the item must also be non-consumable, so
  // a consumable one stays on sale after it was bought. Without such a cost, unlocked means owned.
  const bool lOwned = lIAPCost ? lIAPCost->IsNonConsumable && lUnlocked : lUnlocked;
  if (lOwned) {
    HidePurchase();
    SetShown(m_PreviewMarker, false);
    // lUser needs no test here, because lOwned can be true only if lUnlocked is, and that requires
    // a profile.
    lUser->SetActiveCharacter(lCharacter);
  } else {
    SetShown(m_BuyButton, true);
    SetShown(m_PriceLabel, true);
    SetText(m_PriceLabel, lCost.empty() ? std::string(shop::IAP_PLACEHOLDER) : lCost);
    SetShown(m_PreviewMarker, true);
  }
  // The entry named "all", in any ASCII letter case, stands for the whole set and gets its own
  // display.
  SetShown(m_AllCharactersDisplay, engine::EqualsIgnoringAsciiCase(lName, "all"));
  if (engine::Ref<CharacterOverlayController> lOverlay = CharacterOverlayController::Instance())
    lOverlay->ShowCharacter(lName, true);
  else
    engine::Log::Error("CharacterSelect: there is no character overlay to preview in", this);
  SetShown(m_CharacterOverlayDisplay, true);
}

void CharacterSelect::PurchaseCharacterPressed() {
  if (!m_Selected || !m_Selected->Data()) return;
  // The callback holds its own share of the item, so the item stays alive and the same even if the
  // selection changes before the purchase ends.
  std::shared_ptr<StoreFrontManager::StoreItem> lItem = m_Selected->Data();
  shop::PlaySelectCue();
  StoreFrontManager::PurchaseItem(*lItem, [this, lItem](bool lSuccess) {
    const std::optional<int32_t> lCoins = shop::Coins(*lItem);
    // Only a coin price brings up the cannot-afford notice; a failed real-money purchase ends here
    // silently.
    if (!lSuccess) {
      if (lCoins) shop::ShowCannotAfford();
      return;
    }
    if (engine::Ref<User> lUser = User::Instance()) {
      // A price of 0 coins is not logged and falls through to the second test, which needs both a
      // real-money cost and "all" being unlocked.
      if (lCoins && *lCoins > 0)
        lUser->LogMoneyForCharactersRefund(*lCoins);
      else if (shop::FirstCost<InAppPurchaseCost>(*lItem) && lUser->IsCharacterUnlocked("all"))
        lUser->RefundGoldFromCharactersPurchase();
    }
    UpdateGold();
    HidePurchase();
    SetShown(m_PreviewMarker, false);
  });
  shop::PlaySelectCue();
}

void CharacterSelect::OnDisable() {
  StopRoutine("_IntialDisplay");
  StopRoutine("_DelayedInit");
  if (engine::Ref<CharacterOverlayController> lOverlay = CharacterOverlayController::Instance())
    lOverlay->Deactivate();
  // The last selected character becomes active on leaving if it is unlocked by now. This covers
  // one bought during this visit, which the purchase callback does not activate itself.
  if (!m_Selected || !m_Selected->Data()) return;
  std::shared_ptr<CharacterRewardPackage> lCharacter =
      shop::FirstReward<CharacterRewardPackage>(*m_Selected->Data());
  engine::Ref<User> lUser = User::Instance();
  if (lCharacter && lUser && lUser->IsCharacterUnlocked(lCharacter->Character.value_or("")))
    lUser->SetActiveCharacter(*lCharacter);
}
