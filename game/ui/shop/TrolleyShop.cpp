/*
 * Lists the trolley parts of four store fronts, shows the selected part on the preview trolley and
 * sells it. InitMenu starts _DelayedInit, which builds the list and then starts
 * _InitPreviewDisplay; that waits for the preview's model and selects the first row. Each
 * selection goes through OnSelectionChanged, which puts the part on the preview's configuration
 * and sets the labels and buy button by ownership and cost. The configuration is saved to the user
 * after a purchase and when the tab is disabled.
 */
#include "game/ui/shop/TrolleyShop.h"

#include "engine/content/ClassRegistry.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "engine/render/RenderService.h"
#include "game/online/platform/DAchievementManager.h"
#include "game/profile/User.h"
#include "game/profile/trolley/OverlayTrolley.h"
#include "game/profile/trolley/TrolleyModel.h"
#include "game/ui/overlays/CharacterOverlayController.h"
#include "game/ui/shop/CombinedShop.h"
#include "game/ui/shop/ShopCommon.h"

ENGINE_REGISTER(TrolleyShop);
ENGINE_HANDLER(TrolleyShop, BackPressed);
ENGINE_HANDLER(TrolleyShop, UpdateGold);
ENGINE_HANDLER(TrolleyShop, BuyGoldPressed);
ENGINE_HANDLER(TrolleyShop, PurchasePartPressed);

using namespace DuskNetClient::PelkCartRally::StoreItems;

namespace {

constexpr std::string_view kWorldTag = "RequiredWorld_";

// The helpers accept empty references, so a layout that leaves out one of these fields still
// works.
void SetShown(const engine::Ref<engine::SceneObject>& lObject, bool lShown) {
  if (lObject) lObject->SetActive(lShown);
}

// Switches the object that carries the label, not just its text.
void SetShown(const engine::Ref<engine::Label>& lLabel, bool lShown) {
  if (lLabel) lLabel->Owner().SetActive(lShown);
}

void SetText(const engine::Ref<engine::Label>& lLabel, const std::string& lText) {
  if (lLabel) lLabel->SetText(lText);
}

// The achievement that earns the item, when its first cost is one and the achievement exists.
const DAchievementManager::DAchievement* AchievementOf(const StoreFrontManager::StoreItem& lItem,
                                                       bool& lHasAchievementCost) {
  // The flag separates two cases that both return null: the item has no achievement cost, or it
  // has one whose achievement cannot be found. OnSelectionChanged needs the difference, because a
  // part of the second kind must not get a buy button.
  std::shared_ptr<AchievementCostPackage> lCost = shop::FirstCost<AchievementCostPackage>(lItem);
  lHasAchievementCost = lCost != nullptr;
  if (!lCost) return nullptr;
  engine::Ref<DAchievementManager> lAchievements = DAchievementManager::Instance();
  if (!lAchievements) {
    engine::Log::Error("TrolleyShop: there is no DAchievementManager to look achievements up in");
    return nullptr;
  }
  return lAchievements->GetAchievement(lCost->Achievement.value_or(""));
}

// Progress of 1 or more means earned. Without a manager it is 0, so the achievement counts as not
// earned.
float ProgressOf(const DAchievementManager::DAchievement& lAchievement) {
  engine::Ref<DAchievementManager> lAchievements = DAchievementManager::Instance();
  return lAchievements ? lAchievements->GetProgress(lAchievement.Name()) : 0;
}

std::string AchievementDescription(const DAchievementManager::DAchievement& lAchievement) {
  return shop::Text("achievement_" + lAchievement.Name() + "_desc");
}

// These must stay the same kinds that ApplyPart handles. A kind added only here would get a row,
// but ApplyPart would not put it on the trolley and would report it as not owned.
bool IsKnownPart(const TrolleyPart& lPart) {
  return dynamic_cast<const TrolleyBody*>(&lPart) || dynamic_cast<const TrolleyWheels*>(&lPart) ||
         dynamic_cast<const TrolleyRear*>(&lPart) || dynamic_cast<const TrolleyAccessory*>(&lPart);
}

// Sets the part on the configuration (when there is one) and answers whether it is owned.
bool ApplyPart(const TrolleyPart& lPart, TrolleyConfiguration* lConfig) {
  // Ownership is answered even without a configuration, so the labels and the buy button stay
  // right while there is no preview.
  const std::string lId = lPart.ID.value_or("");
  if (dynamic_cast<const TrolleyBody*>(&lPart)) {
    if (lConfig) lConfig->Body(lId);
    return TrolleyConfiguration::IsBodyUnlocked(lId);
  }
  if (dynamic_cast<const TrolleyWheels*>(&lPart)) {
    if (lConfig) lConfig->Wheels(lId);
    return TrolleyConfiguration::IsWheelUnlocked(lId);
  }
  if (dynamic_cast<const TrolleyRear*>(&lPart)) {
    if (lConfig) lConfig->Rear(lId);
    return TrolleyConfiguration::IsRearUnlocked(lId);
  }
  if (dynamic_cast<const TrolleyAccessory*>(&lPart)) {
    if (lConfig) lConfig->Accessory(lId);
    return TrolleyConfiguration::IsAccessoryUnlocked(lId);
  }
  return false;
}

// The preview's model, when the preview and its model exist.
engine::Ref<TrolleyModel> PreviewModel() {
  // Looked up at each use, not kept, because the preview may appear only after the tab is shown;
  // _InitPreviewDisplay polls this until it does.
  engine::Ref<OverlayTrolley> lPreview = OverlayTrolley::Instance();
  return lPreview ? lPreview->Model() : engine::Ref<TrolleyModel>();
}

}  // namespace

void TrolleyShop::Fields(engine::FieldVisitor& v) {
  PurchaseMenuBase<TrolleyShop>::Fields(v);
  v.Field("m_TrolleyDrager", m_TrolleyDrager);
  v.Field("m_NameLabel", m_NameLabel);
  v.Field("m_DescriptionLabel", m_DescriptionLabel);
  v.Field("m_PriceLabel", m_PriceLabel);
  v.Field("m_PreviewLabel", m_PreviewLabel);
  v.Field("m_BuyButton", m_BuyButton);
  v.Field("m_Overlay", m_Overlay);
  v.Field("m_LoadingIndicator", m_LoadingIndicator);
}

std::string TrolleyShop::MenuName() const {
  return ShopMenuName(*this);
}

void TrolleyShop::OnBackPressed() {
  // With no selection, PurchasePartPressed does nothing until a row is selected again.
  m_Selected.Reset();
  PurchaseMenuBase<TrolleyShop>::OnBackPressed();
}

void TrolleyShop::OnEnable() {
  PurchaseMenuBase<TrolleyShop>::OnEnable();
  GetEngine().Service<engine::RenderService>().Settings().ambientLight = engine::Color::White();
}

// This replaces the base step without calling it, so the repeating gold refresh that Start sets up
// once goes on. Saving comes before the overlay is deactivated, while the preview's model can
// still be read.
void TrolleyShop::OnDisable() {
  if (engine::Ref<TrolleyModel> lModel = PreviewModel(); lModel && lModel->TrolleyConfig()) {
    if (engine::Ref<User> lUser = User::Instance())
      lUser->SaveTrolleyConfig(*lModel->TrolleyConfig());
  } else {
    engine::Log::Error("TrolleyShop: no trolley preview to save the configuration from", this);
  }
  if (engine::Ref<TrolleyOverlayController> lOverlay = TrolleyOverlayController::Instance())
    lOverlay->Deactivate();
  // Both routines may still be waiting, for the store fronts or for the preview; stopped here,
  // they cannot fill the list or select a row on a hidden tab. The next show starts them again
  // through InitMenu.
  StopRoutine("_InitPreviewDisplay");
  StopRoutine("_DelayedInit");
}

void TrolleyShop::InitMenu() {
  m_ReturnMenu = "MainMenu";
  // An earlier build that is still waiting is stopped first, so two builds never fill the same
  // list.
  StopRoutine("_DelayedInit");
  StartRoutine("_DelayedInit", _DelayedInit());
}

engine::Routine TrolleyShop::_DelayedInit() {
  SetShown(m_LoadingIndicator, true);
  SetShown(m_Overlay, false);
  co_await engine::Until([] { return StoreFrontManager::StoreFrontsReady(); });
  SetShown(m_LoadingIndicator, false);
  if (!m_ListDisplay) {
    engine::Log::Error("TrolleyShop: there is no list to fill", this);
    co_return;
  }
  m_ListDisplay->ClearList();
  // The default item refers to a row of the list just cleared. It has to be empty here, because
  // DisplayStoreFront sets it only when there is none yet.
  m_DefaultItem.Reset();
  // The order of these calls is the order of the sections in the list. It also picks the default:
  // the first row made, so a body if that front yields one.
  DisplayStoreFront("Trolley Bodies", "upgrade_category_visual_body");
  DisplayStoreFront("Trolley Wheels", "upgrade_category_visual_wheels");
  DisplayStoreFront("Trolley Rears", "upgrade_category_visual_rear");
  DisplayStoreFront("Trolley Accessories", "upgrade_category_visual_accessory");
  m_ListDisplay->RefreshDisplay();
  // Started after the list is complete, because its last step selects m_DefaultItem.
  StopRoutine("_InitPreviewDisplay");
  StartRoutine("_InitPreviewDisplay", _InitPreviewDisplay());
}

// Reads the world name between "RequiredWorld_" and the next '|', or the end of the tag. In
// "A|RequiredWorld_Abc|B" the marker is found at 2, the name starts at 16 and ends at 19, giving
// "Abc". A missing tag or marker means no requirement; an unknown name counts as not enabled, so
// the item stays hidden rather than being offered for a world that does not exist.
bool TrolleyShop::RequiredWorldEnabled(const StoreItem& lItem) {
  if (!lItem.MetaTag) return true;
  const std::string& lTag = *lItem.MetaTag;
  const size_t lAt = lTag.find(kWorldTag);
  if (lAt == std::string::npos) return true;
  const size_t lStart = lAt + kWorldTag.size();
  const size_t lEnd = lTag.find('|', lStart);
  const std::string lWorld =
      lTag.substr(lStart, lEnd == std::string::npos ? std::string::npos : lEnd - lStart);
  std::optional<WorldsEnum> lValue = engine::ParseEnum<WorldsEnum>(lWorld);
  if (!lValue) {
    engine::Log::Warning("TrolleyShop: item " + shop::ItemName(lItem) + " requires the world '" +
                         lWorld + "', which is no world; it counts as not enabled");
    return false;
  }
  return shop::WorldEnabled(*lValue);
}

void TrolleyShop::DisplayStoreFront(const std::string& lName, const std::string& lHeaderName) {
  // The header is made before the front is looked up, so a section keeps its heading even when its
  // front is missing or empty.
  if (engine::Ref<AlertableListItem> lHeader =
          MakeRow<AlertableListItem>(shop::HeaderRowName(lHeaderName)))
    lHeader->InitAsHeader(shop::Text(lHeaderName));
  std::shared_ptr<StoreFrontManager::StoreFront> lFront = StoreFrontManager::GetStoreFront(lName);
  if (!lFront || !lFront->Items) return;
  // The loop runs over a copy because RewardPurchase is called inside it; changes to the front's
  // list cannot disturb the iteration, and the copied pointers keep the items alive.
  const auto lItems = *lFront->Items;
  for (const std::shared_ptr<StoreItem>& lItem : lItems) {
    if (!lItem) continue;
    std::shared_ptr<TrolleyPart> lPart = shop::FirstReward<TrolleyPart>(*lItem);
    if (!lPart || !IsKnownPart(*lPart)) {
      shop::WarnNoRow("TrolleyShop", lName, *lItem, "its first reward is no trolley part");
      continue;
    }
    bool lLocked = false;
    bool lHasAchievementCost = false;
    if (const DAchievementManager::DAchievement* lAchievement =
            AchievementOf(*lItem, lHasAchievementCost)) {
      // An unearned part is listed as locked, or left out when its required world is not enabled.
      // An earned one is granted here, during the build, and gets an ordinary row. Progress 0.5
      // gives a locked row, progress 1 grants the part. The world is not checked for parts without
      // a found achievement.
      if (ProgressOf(*lAchievement) < 1) {
        if (!RequiredWorldEnabled(*lItem)) continue;
        lLocked = true;
      } else {
        StoreFrontManager::RewardPurchase(lPart.get());
      }
    }
    engine::Ref<AlertableListItem> lRow = MakeRow<AlertableListItem>(shop::RowName(*lItem));
    if (!lRow) continue;
    lRow->Init(shop::Text(lPart->GetNameLocalizationKey()), lItem, lLocked, false);
    // Only the first row made in the whole build is taken; headers are never the default, as they
    // do not reach this line.
    if (!m_DefaultItem) m_DefaultItem = engine::Ref<SelectableListItem>(lRow.Get());
  }
}

// Prepares the overlay, the drag handlers and blank labels first, and only then waits for the
// model, so no buy button or text of an earlier visit shows in the meantime. The wait has no time
// limit; it ends when the model appears or OnDisable stops the routine.
engine::Routine TrolleyShop::_InitPreviewDisplay() {
  if (engine::Ref<TrolleyOverlayController> lOverlay = TrolleyOverlayController::Instance())
    lOverlay->Activate();
  else
    engine::Log::Error("TrolleyShop: there is no trolley overlay", this);
  if (m_TrolleyDrager) {
    // Replaced, not added: every visit attaches them again.
    m_TrolleyDrager->DragHandlers().ReplaceWith([this] {
      if (m_TrolleyDrager) OnDrag(m_TrolleyDrager->Owner(), m_TrolleyDrager->LastDelta());
    });
    m_TrolleyDrager->DragEndHandlers().ReplaceWith([this] {
      if (m_TrolleyDrager) OnDragEnd(m_TrolleyDrager->Owner());
    });
  }
  SetShown(m_Overlay, true);
  SetShown(m_BuyButton, false);
  SetShown(m_PriceLabel, false);
  SetText(m_NameLabel, "");
  SetText(m_DescriptionLabel, "");
  co_await engine::Until([] { return bool(PreviewModel()); });
  PreviewModel()->ReloadCachedConfig();
  SetShown(m_PreviewLabel, false);
  // The default row takes the same path as a row the player picks, so labels, buttons and preview
  // are set in one place.
  if (m_DefaultItem) OnSelectionChanged(*m_DefaultItem);
}

// Puts the selected part on the preview and chooses one of four displays: token count, owned,
// earned by achievement, or for sale. The tests run in that order and each of the first three
// returns, so the buy button appears only for a part that is not owned and has no achievement
// cost.
void TrolleyShop::OnSelectionChanged(SelectableListItem& lSelected) {
  engine::Ref<TrolleyModel> lModel = PreviewModel();
  if (lModel)
    lModel->ReloadCachedConfig();
  else
    engine::Log::Error("TrolleyShop: there is no trolley preview to show the part on", this);
  // Stored before the data check, so selecting a row without an item also replaces the earlier
  // selection; PurchasePartPressed then finds no data and buys nothing.
  m_Selected = &lSelected;
  if (!lSelected.Data()) return;
  const StoreItem& lItem = *lSelected.Data();
  std::shared_ptr<TrolleyPart> lPart = shop::FirstReward<TrolleyPart>(lItem);
  if (!lPart) return;
  TrolleyConfiguration* lConfig = lModel ? lModel->TrolleyConfig() : nullptr;
  const bool lOwned = ApplyPart(*lPart, lConfig);
  // The preview label appears while the configuration with this part on it is not valid. The owned
  // and for-sale displays leave it as set here; the other two hide it.
  if (lConfig) SetShown(m_PreviewLabel, !lConfig->IsValidConfig());

  bool lHasAchievementCost = false;
  const DAchievementManager::DAchievement* lAchievement = AchievementOf(lItem, lHasAchievementCost);
  // Parts with "scylla" in their ID show a count in place of their name: 3 tokens towards a target
  // of 10 read "3/10". This branch must stand before the general achievement branch, which would
  // otherwise catch these parts too, and it applies only while the part is not owned.
  const bool lWitch = lPart->ID.value_or("").find("scylla") != std::string::npos;
  if (lWitch && !lOwned && lAchievement) {
    SetShown(m_Overlay, true);
    SetShown(m_NameLabel, true);
    SetShown(m_BuyButton, false);
    SetShown(m_PriceLabel, false);
    SetText(m_DescriptionLabel, AchievementDescription(*lAchievement));
    engine::Ref<User> lUser = User::Instance();
    SetText(m_NameLabel, std::to_string(lUser ? lUser->NumWitchTokens() : 0) + "/" +
                             std::to_string(lAchievement->CounterTarget()));
    SetShown(m_PreviewLabel, false);
    return;
  }
  if (lOwned) {
    SetShown(m_Overlay, true);
    SetShown(m_NameLabel, true);
    SetShown(m_BuyButton, false);
    SetShown(m_PriceLabel, false);
    SetText(m_NameLabel, shop::Text(lPart->GetNameLocalizationKey()));
    SetText(m_DescriptionLabel, shop::Text(lPart->GetDescriptionLocalizationKey()));
    return;
  }
  // A part with an achievement cost cannot be bought, so price and button are hidden even when the
  // achievement itself was not found. The description then tells how to earn the part, as long as
  // the achievement is unfinished.
  if (lHasAchievementCost) {
    SetShown(m_Overlay, false);
    SetShown(m_BuyButton, false);
    SetShown(m_PriceLabel, false);
    SetShown(m_NameLabel, false);
    SetShown(m_PreviewLabel, false);
    // Without its achievement the part shows its own description.
    SetText(m_DescriptionLabel, lAchievement && ProgressOf(*lAchievement) < 1
                                    ? AchievementDescription(*lAchievement)
                                    : shop::Text(lPart->GetDescriptionLocalizationKey()));
    return;
  }
  // What remains is for sale. Every element is switched on explicitly, because an earlier
  // selection may have hidden it.
  SetShown(m_Overlay, true);
  SetShown(m_BuyButton, true);
  SetShown(m_PriceLabel, true);
  SetShown(m_NameLabel, true);
  SetText(m_NameLabel, shop::Text(lPart->GetNameLocalizationKey()));
  SetText(m_DescriptionLabel, shop::Text(lPart->GetDescriptionLocalizationKey()));
  SetText(m_PriceLabel, shop::PriceText(lItem));
}

void TrolleyShop::PurchasePartPressed() {
  if (!m_Selected || !m_Selected->Data()) return;
  // A shared pointer of its own, also captured by the callback, keeps the item alive even if the
  // selection changes or the list is rebuilt before the answer comes.
  std::shared_ptr<StoreItem> lItem = m_Selected->Data();
  shop::PlaySelectCue();
  StoreFrontManager::PurchaseItem(*lItem, [this, lItem](bool lSuccess) {
    if (!lSuccess) {
      // The message fits only a gold price; a failed purchase with any other cost ends without
      // one.
      if (shop::Coins(*lItem)) shop::ShowCannotAfford();
      return;
    }
    engine::Ref<TrolleyModel> lModel = PreviewModel();
    engine::Ref<User> lUser = User::Instance();
    // The configuration with the bought part is saved before OnSelectionChanged reloads the
    // model's configuration.
    if (lModel && lModel->TrolleyConfig() && lUser)
      lUser->SaveTrolleyConfig(*lModel->TrolleyConfig());
    // Running the selection again moves the display from the for-sale state to the owned one. The
    // selection is tested because OnBackPressed may have cleared it meanwhile.
    if (m_Selected) OnSelectionChanged(*m_Selected);
    UpdateGold();
  });
  shop::PlaySelectCue();
}

// Called by the drag handler with the movement since the last call; without a preview the drag has
// no effect.
void TrolleyShop::OnDrag(engine::SceneObject& /*lObject*/, engine::Vector2 lDragVector) {
  if (engine::Ref<OverlayTrolley> lPreview = OverlayTrolley::Instance())
    lPreview->RotateFromDrag(lDragVector);
}

// Tells the preview that the finger or mouse has let go, which ends the series of RotateFromDrag
// calls.
void TrolleyShop::OnDragEnd(engine::SceneObject& /*lObject*/) {
  if (engine::Ref<OverlayTrolley> lPreview = OverlayTrolley::Instance()) lPreview->DragStopped();
}
