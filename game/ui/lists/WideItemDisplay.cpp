/*
 * Fills one shop row and switches its parts on and off. Init or InitAsHeader gives the row its
 * role; for an item row, one of the SetData calls, SetSoftCost or, on a world row, SetPurchased
 * then picks what stands beside the text. These go through ShowDisplays, which sets all four
 * displays in one call, so an earlier choice does not linger. Parts a row does not have are
 * skipped by the null-checking helpers.
 */
#include "game/ui/lists/WideItemDisplay.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Handlers.h"

ENGINE_REGISTER(WideItemDisplay);
ENGINE_REGISTER(WorldItem);
ENGINE_HANDLER(WideItemDisplay, PurchasePressed);

namespace {

template <class T>
void Show(const engine::Ref<T>& lPart, bool lShown) {
  if (lPart) lPart->Owner().SetActive(lShown);
}

// Chosen over the template for a plain object, which is switched itself rather than through an
// owner.
void Show(const engine::Ref<engine::SceneObject>& lPart, bool lShown) {
  if (lPart) lPart->SetActive(lShown);
}

void SetText(const engine::Ref<engine::Label>& lLabel, const std::string& lText) {
  if (lLabel) lLabel->SetText(lText);
}

}  // namespace

void WideItemDisplay::Fields(engine::FieldVisitor& v) {
  SelectableListItem::Fields(v);
  v.Field("m_IconSprite", m_IconSprite);
  v.Field("m_ScaleTween", m_ScaleTween);
  v.Field("m_SelectedScaleTween", m_SelectedScaleTween);
  v.Field("m_NameLabel", m_NameLabel);
  v.Field("m_DescLabel", m_DescLabel);
  v.Field("m_HeaderSprite", m_HeaderSprite);
  v.Field("m_HeaderLabel", m_HeaderLabel);
  v.Field("m_BuyButton", m_BuyButton);
  v.Field("m_Count", m_Count);
  v.Field("m_Progress", m_Progress);
  v.Field("m_SoftPriceLabel", m_SoftPriceLabel);
  v.Field("m_IAPPriceLabel", m_IAPPriceLabel);
}

void WideItemDisplay::ShowDisplays(bool lProgress, bool lCount, bool lSoftPrice, bool lRealPrice) {
  Show(m_Progress, lProgress);
  Show(m_Count, lCount);
  Show(m_SoftPriceLabel, lSoftPrice);
  Show(m_IAPPriceLabel, lRealPrice);
}

void WideItemDisplay::HideBuyButton() {
  Show(m_BuyButton, false);
}

void WideItemDisplay::InitAsHeader(const std::string& lName) {
  ShowDisplays(false, false, false, false);
  SetText(m_HeaderLabel, lName);
  Show(m_HeaderSprite, true);
  Show(m_HeaderLabel, true);
  Show(m_NameLabel, false);
  Show(m_IconSprite, false);
  SetSelectable(false);
}

void WideItemDisplay::Init(const std::string& lName, const std::string& lDesc,
                           const std::string& lSprite, std::shared_ptr<StoreItem> lData,
                           ItemCallback lBuyCallback) {
  // An empty sprite name leaves the sprite as it is.
  if (m_IconSprite && !lSprite.empty()) m_IconSprite->SetSpriteName(lSprite);
  SetText(m_NameLabel, lName);
  SetText(m_DescLabel, lDesc);
  Show(m_HeaderSprite, false);
  Show(m_HeaderLabel, false);
  SetSelectable(true);
  m_Data = std::move(lData);
  m_BuyCallback = std::move(lBuyCallback);
}

// With progress 0.4 and cost 500 the row shows the bar and the price text 500; with progress 1 the
// bar stays alone and the cost is not written at all.
void WideItemDisplay::SetDataProgress(float lProgress, int lCost) {
  const bool lMaxed = lProgress >= 1;
  ShowDisplays(true, false, !lMaxed, false);
  if (m_Progress) m_Progress->SetValue(lProgress, 0);
  if (lMaxed)
    HideBuyButton();
  else
    SetText(m_SoftPriceLabel, std::to_string(lCost));
}

void WideItemDisplay::SetDataCount(int lCount, int lCost) {
  ShowDisplays(false, true, true, false);
  SetText(m_Count, std::to_string(lCount));
  SetText(m_SoftPriceLabel, std::to_string(lCost));
}

// The text is written even when the label is hidden; only a cost above 0 shows it, so 0 and a
// negative cost look the same.
void WideItemDisplay::SetSoftCost(int lCost) {
  ShowDisplays(false, false, lCost > 0, false);
  SetText(m_SoftPriceLabel, std::to_string(lCost));
}

// Presence decides, not content: an empty text still counts as a price and keeps the buy button.
void WideItemDisplay::SetDataRealMoney(const std::optional<std::string>& lCost) {
  ShowDisplays(false, false, false, lCost.has_value());
  if (lCost)
    SetText(m_IAPPriceLabel, *lCost);
  else
    HideBuyButton();
}

void WideItemDisplay::PurchasePressed() {
  m_BuyCallback(*this);
}

void WideItemDisplay::OnItemSelected() {
  SelectableListItem::OnItemSelected();
  // One tween goes off as the other goes on; OnItemDeselected swaps them back.
  if (m_ScaleTween) m_ScaleTween->SetEnabled(false);
  if (m_SelectedScaleTween) m_SelectedScaleTween->SetEnabled(true);
}

void WideItemDisplay::OnItemDeselected() {
  SelectableListItem::OnItemDeselected();
  if (m_ScaleTween) m_ScaleTween->SetEnabled(true);
  if (m_SelectedScaleTween) m_SelectedScaleTween->SetEnabled(false);
}

void WorldItem::Fields(engine::FieldVisitor& v) {
  WideItemDisplay::Fields(v);
  v.Field("m_PurchasedTick", m_PurchasedTick);
}

void WorldItem::SetPurchased(bool lIndicatePurchase) {
  SetDataRealMoney(std::nullopt);
  HideBuyButton();
  // The tick is only switched on here; without the flag it keeps the state it already has.
  if (lIndicatePurchase) Show(m_PurchasedTick, true);
}
