#include "game/ui/rewards/WaterfallMenu.h"

#include <string>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "game/profile/User.h"
#include "game/profile/WaterfallManager.h"
#include "game/profile/store/StoreItems.h"
#include "game/ui/lists/ListHooks.h"
#include "game/ui/shop/ShopCommon.h"

ENGINE_REGISTER(WaterfallMenu);
ENGINE_HANDLER(WaterfallMenu, BackPressed);
ENGINE_HANDLER(WaterfallMenu, UpdateGold);
ENGINE_HANDLER(WaterfallMenu, BuyGoldPressed);

namespace {

using namespace DuskNetClient::PelkCartRally::StoreItems;

template <class U>
void GrantUtility(User& lUser, int32_t lAmount) {
  U lUtility;
  lUtility.Value = lAmount;
  lUser.UtilityPurchased(&lUtility);
}

}  // namespace

void WaterfallMenu::Fields(engine::FieldVisitor& v) {
  PurchaseMenuBase<WaterfallMenu>::Fields(v);
  v.Field("m_LoadingIndicator", m_LoadingIndicator);
}

void WaterfallMenu::ResetWaterfallProgress() {
  if (engine::Ref<User> lUser = User::Instance())
    lUser->SetSetting(WATERFALL_INDEX_KEY, int32_t(0));
  else
    engine::Log::Error("WaterfallMenu.ResetWaterfallProgress: there is no profile");
}

void WaterfallMenu::Awake() {
  PurchaseMenuBase<WaterfallMenu>::Awake();
  ListHooks::PlayButtonPressed = [](WaterfallListItem& lRow) {
    if (engine::Ref<WaterfallMenu> lMenu = Instance())
      lMenu->PlayButtonPressed(lRow);
    else
      engine::Log::Error("WaterfallListItem.PlayPressed: there is no ladder menu");
  };
}

void WaterfallMenu::InitMenu() {
  StopRoutine("_DelayedInit");
  StartRoutine("_DelayedInit", _DelayedInit());
}

void WaterfallMenu::OnDisable() {
  StopRoutine("_DelayedInit");
}

engine::Routine WaterfallMenu::_DelayedInit() {
  if (m_LoadingIndicator) m_LoadingIndicator->SetActive(true);
  co_await engine::Until([] { return WaterfallManager::WaterfallReady(); });
  if (m_LoadingIndicator) m_LoadingIndicator->SetActive(false);
  // The rows of an earlier build are gone with the list.
  m_WaterfallItems.clear();
  if (!m_ListDisplay) {
    engine::Log::Error("WaterfallMenu: there is no list to fill", this);
    co_return;
  }
  m_ListDisplay->ClearList();
  m_CurrentIndex = 0;
  if (engine::Ref<User> lUser = User::Instance()) {
    int32_t lStored = 0;
    if (lUser->GetSetting(WATERFALL_INDEX_KEY, lStored)) m_CurrentIndex = lStored;
  }
  const int32_t lCount = WaterfallManager::GetWaterfallCount();
  for (int32_t i = 0; i < lCount; ++i) {
    engine::Ref<WaterfallListItem> lRow =
        MakeRow<WaterfallListItem>("Step_" + std::to_string(i + 1));
    if (!lRow) break;
    lRow->Init(i + 1, i == m_CurrentIndex, m_CurrentIndex < i,
               "Icon_" + EnumToString(WaterfallManager::GetWaterfallPrizeType(i)),
               WaterfallManager::GetWaterfallPrizeAmount(i));
    m_WaterfallItems.push_back(lRow);
  }
  m_ListDisplay->RefreshDisplay();
}

void WaterfallMenu::PlayButtonPressed(WaterfallListItem& /*lItem*/) {
  shop::PlaySelectCue();
  engine::Ref<WaterfallMenu> lSelf(this);
  engine::Ref<PelkAdverts> lAdverts = PelkAdverts::Instance();
  if (!lAdverts) {
    engine::Log::Warning("WaterfallMenu: there are no adverts to show a video");
    return;
  }
  lAdverts->DisplayAdvert(PelkAdverts::AdSector::WATERFALL, [lSelf](AdvertDisplayResult lResult) {
    if (!lSelf) {
      engine::Log::Warning(
          "WaterfallMenu: a video result came after the ladder menu was gone and is dropped");
      return;
    }
    lSelf->VideoCallback(lResult);
  });
}

void WaterfallMenu::VideoCallback(AdvertDisplayResult lResult) {
  if (lResult != AdvertDisplayResult::Complete) return;
  GrantStep(m_CurrentIndex);
  m_CurrentIndex += 1;
  if (engine::Ref<User> lUser = User::Instance())
    lUser->SetSetting(WATERFALL_INDEX_KEY, m_CurrentIndex);
  for (size_t i = 0; i < m_WaterfallItems.size(); ++i) {
    if (!m_WaterfallItems[i]) continue;
    const int32_t lRow = static_cast<int32_t>(i);
    m_WaterfallItems[i]->SetLocked(m_CurrentIndex < lRow);
    m_WaterfallItems[i]->SetEnabled(lRow == m_CurrentIndex);
  }
  UpdateGold();
}

void WaterfallMenu::GrantStep(int32_t lIndex) {
  engine::Ref<User> lUser = User::Instance();
  if (!lUser) {
    engine::Log::Error("WaterfallMenu: there is no profile to grant the step's prize to", this);
    return;
  }
  const WaterfallPrize lPrize = WaterfallManager::GetWaterfallPrizeType(lIndex);
  const int32_t lAmount = WaterfallManager::GetWaterfallPrizeAmount(lIndex);
  if (lAmount < 0) {
    engine::Log::Warning("WaterfallMenu: step " + std::to_string(lIndex + 1) + " grants " +
                             std::to_string(lAmount) + " of " + EnumToString(lPrize) +
                             ", which is below 0; nothing is granted",
                         this);
    return;
  }
  switch (lPrize) {
    case WaterfallPrize::Coin:
      lUser->AddGold(lAmount);
      break;
    case WaterfallPrize::McTrollT1:
      GrantUtility<McTrollT1>(*lUser, lAmount);
      break;
    case WaterfallPrize::Trollcopter:
      GrantUtility<TrollCopter>(*lUser, lAmount);
      break;
    case WaterfallPrize::Rocket:
      GrantUtility<StartRocket>(*lUser, lAmount);
      break;
    case WaterfallPrize::SuperRocket:
      GrantUtility<SuperStartRocket>(*lUser, lAmount);
      break;
    case WaterfallPrize::Helmet:
      GrantUtility<Helmet>(*lUser, lAmount);
      break;
    case WaterfallPrize::Battery:
      GrantUtility<Battery>(*lUser, lAmount);
      break;
    default:
      break;
  }
}
