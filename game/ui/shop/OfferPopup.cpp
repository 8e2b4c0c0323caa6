/*
 * Looks up the discount offer, tells whether it stands and how long it has left, and shows and
 * sells it in a popup. The static functions work without an open popup: IsOfferAvailable fills the
 * shared m_Item and m_ReplacementData, and GetRemaining, OnEnable and BuyPressed read them
 * afterwards. A purchase runs behind the click blocker, and a successful one closes the popup.
 */
#include "game/ui/shop/OfferPopup.h"

#include <cmath>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "game/online/client/DuskNetTime.h"
#include "game/ui/ClickBlocker.h"
#include "game/ui/UIController.h"
#include "game/ui/shop/ShopCommon.h"

ENGINE_REGISTER(OfferPopup);
ENGINE_HANDLER(OfferPopup, BuyPressed);
ENGINE_HANDLER(OfferPopup, Hide);

namespace {

using GoldRewardPackage = DuskNetClient::PelkCartRally::StoreItems::GoldRewardPackage;

// The static members outlive a single engine run, so the reset hook empties them. The
// function-local static adds the hook once, however often this is called.
void RegisterReset() {
  static const bool registered = [] {
    engine::Engine::AddResetHook([] {
      OfferPopup::m_TempInstance.Reset();
      OfferPopup::m_Item.reset();
      OfferPopup::m_ReplacementData.reset();
    });
    return true;
  }();
  (void)registered;
}

const bool kResetRegistered = (RegisterReset(), true);

}  // namespace

void OfferPopup::Fields(engine::FieldVisitor& v) {
  PopupBase<OfferPopup>::Fields(v);
  v.Field("m_ItemDetailLabel", m_ItemDetailLabel);
  v.Field("m_DiscountLabel", m_DiscountLabel);
  v.Field("m_PriceLabel", m_PriceLabel);
  v.Field("m_BuyButton", m_BuyButton);
}

// A registered popup takes precedence and drops the stand-by reference. With a UI root only its
// panel is asked; the search by object name serves the case without one. A failed lookup returns
// an empty reference and is tried again at the next call.
engine::Ref<OfferPopup> OfferPopup::SafeInstance() {
  (void)kResetRegistered;
  if (engine::Ref<OfferPopup> lInstance = Instance()) {
    m_TempInstance.Reset();
    return lInstance;
  }
  if (m_TempInstance) return m_TempInstance;
  if (engine::Ref<UIController> lUI = UIController::Instance()) {
    if (engine::Ref<engine::Panel> lPanel = lUI->GetPanel("OfferPopup"))
      m_TempInstance = lPanel->Owner().GetComponent<OfferPopup>();
  } else if (engine::SceneObject* lObject = engine::Engine::Current().Find("OfferPopup")) {
    m_TempInstance = lObject->GetComponent<OfferPopup>();
  }
  return m_TempInstance;
}

bool OfferPopup::IsOpen() {
  engine::Ref<OfferPopup> lInstance = Instance();
  return lInstance && lInstance->Owner().ActiveInHierarchy();
}

// Only successful lookups are kept, so a call made before the catalogue has the item simply
// answers false and a later one tries again. The validity of the window is judged anew at each
// call.
bool OfferPopup::IsOfferAvailable() {
  if (!m_Item) m_Item = StoreFrontManager::FindItem(OFFER_ITEM_NAME);
  if (!m_Item) return false;
  if (!m_ReplacementData) m_ReplacementData = StoreFrontManager::GetReplacementMetaData(*m_Item);
  if (!m_ReplacementData) return false;
  return m_ReplacementData->IsNowValid();
}

std::string OfferPopup::GetRemaining() {
  if (!IsOfferAvailable()) return "";
  // The window's clock read again: a span that ran out between the two reads shows as none.
  const int64_t lTicks = std::max<int64_t>(0, m_ReplacementData->End - DuskNetTime::UtcNow());
  const engine::Span lSpan(lTicks);
  // The limits are strict and minutes are rounded up, while hours are rounded down. 90 minutes
  // left gives 1 hour, exactly one hour gives 60 minutes, and 61 seconds gives 2 minutes.
  if (lTicks > engine::kTicksPerDay) return engine::Format(shop::Text("Days"), lSpan.Days());
  if (lTicks > engine::kTicksPerHour)
    return engine::Format(shop::Text("Hours"), lTicks / engine::kTicksPerHour);
  const int64_t lMinutes = (lTicks + engine::kTicksPerMinute - 1) / engine::kTicksPerMinute;
  return engine::Format(shop::Text("Minutes"), lMinutes);
}

void OfferPopup::Awake() {
  PopupBase<OfferPopup>::Awake();
  // The stand-by reference is dropped only when this object is the registered popup, as
  // SafeInstance then finds it through Instance.
  if (Instance() == engine::Ref<OfferPopup>(this)) m_TempInstance.Reset();
}

void OfferPopup::OnEnable() {
  PopupBase<OfferPopup>::OnEnable();
  // IsOfferAvailable has to run first, because it fills m_Item and m_ReplacementData, which the
  // rest of this method reads.
  if (!IsOfferAvailable() && m_Item) Hide();
  if (!m_Item || !m_ReplacementData) return;
  std::shared_ptr<GoldRewardPackage> lGold = shop::FirstReward<GoldRewardPackage>(*m_Item);
  if (!lGold) {
    engine::Log::Warning("OfferPopup: the offer " + shop::ItemName(*m_Item) +
                             " grants no gold pack, so the popup shows nothing of it",
                         this);
    return;
  }
  if (m_DiscountLabel)
    m_DiscountLabel->SetText(
        engine::Format(shop::Text("PercentageOff_Exclaim"), m_ReplacementData->Other));
  if (m_PriceLabel) m_PriceLabel->SetText("");
  if (m_BuyButton) m_BuyButton->SetActive(false);
  if (m_ItemDetailLabel) m_ItemDetailLabel->SetText("x " + std::to_string(lGold->GoldAmount));
  // No payment provider answers later: the price text is there at once.
  if (m_PriceLabel) m_PriceLabel->SetText(shop::NonGoldPriceText(*m_Item));
  if (m_BuyButton) m_BuyButton->SetActive(true);
}

// The cue belongs to closing itself, so it also sounds when a successful purchase or an ended
// offer closes the popup.
void OfferPopup::Hide() {
  PopupBase<OfferPopup>::Hide();
  shop::PlaySelectCue();
}

void OfferPopup::BuyPressed() {
  if (!m_Item) {
    engine::Log::Error("OfferPopup.BuyPressed: there is no offer to buy", this);
    return;
  }
  shop::PlaySelectCue();
  ClickBlocker::Show(true);
  engine::Log::Warning("[IAP] Put up the click blocker", this);
  // The callback holds a reference that it tests before use, so the blocker comes down even if the
  // popup no longer exists. A failed purchase leaves the popup open for another try.
  engine::Ref<OfferPopup> lSelf(this);
  StoreFrontManager::PurchaseItem(*m_Item, [lSelf](bool lSuccess) {
    ClickBlocker::Show(false);
    engine::Log::Warning("[IAP] Bought down the click blocker");
    if (lSuccess && lSelf) lSelf->Hide();
  });
}
