/*
 * Fills three kinds of list row and passes their button presses on. The setters write labels and
 * switch parts on or off, skipping references that are not set, so a row may lack some of its
 * parts. Purchases, plays and the question whether an advert is ready go out through ListHooks. An
 * enabled WaterfallListItem repeats that question from a named routine, which SetEnabled starts
 * and stops.
 */
#include "game/ui/lists/ListItems.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Format.h"
#include "engine/core/Handlers.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/ui/lists/ListHooks.h"

ENGINE_REGISTER(AlertableListItem);
ENGINE_REGISTER(GoldListItem);
ENGINE_REGISTER(WaterfallListItem);
ENGINE_HANDLER(GoldListItem, BuyPressed);
ENGINE_HANDLER(WaterfallListItem, PlayPressed);

namespace {

template <class T>
void Show(const engine::Ref<T>& lPart, bool lShown) {
  if (lPart) lPart->Owner().SetActive(lShown);
}

// Overload resolution prefers this plain function to the template for a SceneObject reference,
// which is switched itself rather than through an owner.
void Show(const engine::Ref<engine::SceneObject>& lPart, bool lShown) {
  if (lPart) lPart->SetActive(lShown);
}

void SetText(const engine::Ref<engine::Label>& lLabel, const std::string& lText) {
  if (lLabel) lLabel->SetText(lText);
}

// Without a manager the key's missing text is returned, so callers get a string either way.
std::string Text(std::string_view lKey) {
  engine::Ref<LocalisationManager> lTexts = LocalisationManager::Instance();
  return lTexts ? lTexts->GetLocalisation(lKey) : LocalisationManager::MissingText(lKey);
}

}  // namespace

// ---------------------------------------------------------------------------
// AlertableListItem

void AlertableListItem::Fields(engine::FieldVisitor& v) {
  SelectableListItem::Fields(v);
  v.Field("m_NameLabel", m_NameLabel);
  v.Field("m_HeaderSprite", m_HeaderSprite);
  v.Field("m_AlertSprite", m_AlertSprite);
}

void AlertableListItem::InitAsHeader(const std::string& lName) {
  if (m_NameLabel) {
    m_NameLabel->SetText(lName);
    m_NameLabel->SetColor(engine::Color::White());
  }
  Show(m_HeaderSprite, true);
  Show(m_AlertSprite, false);
  SetSelectable(false);
  // Drops the item an earlier Init may have stored, so a header holds none.
  m_Data.reset();
}

// A locked row shows the upgrade_locked text in place of its name, in the disabled colour, and no
// alert even when lAlert is true. Its item is stored all the same.
void AlertableListItem::Init(const std::string& lName, std::shared_ptr<StoreItem> lData,
                             bool lLocked, bool lAlert) {
  m_Data = std::move(lData);
  if (m_NameLabel) {
    m_NameLabel->SetText(lLocked ? Text("upgrade_locked") : lName);
    m_NameLabel->SetColor(lLocked ? m_DisabledColour : engine::Color::White());
  }
  Show(m_HeaderSprite, false);
  Show(m_AlertSprite, lAlert && !lLocked);
}

// Takes the flag as it is: the row does not remember being locked, so the test that Init makes is
// left to the caller here.
void AlertableListItem::SetAlert(bool lAlert) {
  Show(m_AlertSprite, lAlert);
}

// ---------------------------------------------------------------------------
// GoldListItem

void GoldListItem::Fields(engine::FieldVisitor& v) {
  SelectableListItem::Fields(v);
  v.Field("m_DetailsLabel", m_DetailsLabel);
  v.Field("m_CostLabel", m_CostLabel);
  v.Field("m_SaleHighlight", m_SaleHighlight);
  v.Field("m_SaleLabel", m_SaleLabel);
  v.Field("m_IconScale", m_IconScale);
}

void GoldListItem::Init(const std::string& lDetails, const std::string& lCost,
                        std::shared_ptr<StoreItem> lData) {
  SetText(m_DetailsLabel, lDetails);
  SetText(m_CostLabel, lCost);
  m_Data = std::move(lData);
}

void GoldListItem::SetCostString(const std::string& lCostString) {
  SetText(m_CostLabel, lCostString);
}

// Call this after Init: the percentage comes from the replacement metadata of m_Data, and when the
// item or its metadata is absent the label keeps its text. The highlight and the icon's tween
// follow lOnSale in any case.
void GoldListItem::SetOnSale(bool lOnSale) {
  Show(m_SaleHighlight, lOnSale);
  if (m_SaleLabel && m_Data) {
    // The label reads the same whether or not the row is on sale now.
    if (auto lMeta = StoreFrontManager::GetReplacementMetaData(*m_Data))
      m_SaleLabel->SetText(engine::Format(Text("PercentageOff_Exclaim"), lMeta->Other));
  }
  if (m_IconScale) {
    m_IconScale->SetEnabled(lOnSale);
    if (lOnSale) m_IconScale->PlayForward();
  }
}

void GoldListItem::BuyPressed() {
  if (ListHooks::ItemPurchase) ListHooks::ItemPurchase(*this);
}

// ---------------------------------------------------------------------------
// WaterfallListItem

void WaterfallListItem::Fields(engine::FieldVisitor& v) {
  SelectableListItem::Fields(v);
  v.Field("m_IconSprite", m_IconSprite);
  v.Field("m_IndexLabel", m_IndexLabel);
  v.Field("m_RewardLabel", m_RewardLabel);
  v.Field("m_ButtonEnabled", m_ButtonEnabled);
  v.Field("m_ButtonDisabled", m_ButtonDisabled);
  v.Field("m_NoVideoSprite", m_NoVideoSprite);
  v.Field("m_LockSprite", m_LockSprite);
  v.Field("m_Enabled", m_Enabled);
}

void WaterfallListItem::Init(int lIndex, bool lEnabled, bool lLocked,
                             const std::string& lRewardSprite, int lRewardAmount) {
  if (m_IconSprite) m_IconSprite->SetSpriteName(lRewardSprite);
  SetText(m_RewardLabel, std::to_string(lRewardAmount));
  SetText(m_IndexLabel, std::to_string(lIndex));
  // The lock sprite and the enabled state are independent, so a row can be both locked and
  // enabled.
  SetLocked(lLocked);
  SetEnabled(lEnabled);
}

void WaterfallListItem::SetLocked(bool lLocked) {
  Show(m_LockSprite, lLocked);
}

// The buttons follow lEnabled alone at first; for an enabled row each pass of _UpdateTick then
// sets them by whether an advert is ready.
void WaterfallListItem::SetEnabled(bool lEnabled) {
  Show(m_NoVideoSprite, false);
  Show(m_ButtonDisabled, !lEnabled);
  Show(m_ButtonEnabled, lEnabled);
  m_Enabled = lEnabled;
  // The routine is stopped by the name it was started with, so the two strings must stay the same.
  if (lEnabled)
    StartRoutine("_UpdateTick", _UpdateTick());
  else
    StopRoutine("_UpdateTick");
}

engine::Routine WaterfallListItem::_UpdateTick() {
  // The loop has no exit of its own and runs until the routine is stopped.
  for (;;) {
    if (m_Enabled) {
      const bool lAvailable = ListHooks::AdSectorAvailable(ListHooks::AdSector::WATERFALL);
      Show(m_NoVideoSprite, !lAvailable);
      Show(m_ButtonDisabled, !lAvailable);
      Show(m_ButtonEnabled, lAvailable);
    }
    co_await engine::Seconds(TICK_SECONDS);
  }
}

void WaterfallListItem::PlayPressed() {
  // The sector is asked again at the press because the button can be out of date: an advert that
  // goes 0.2 seconds after a tick leaves it shown for about 0.8 seconds more.
  if (ListHooks::AdSectorAvailable(ListHooks::AdSector::WATERFALL) && ListHooks::PlayButtonPressed)
    ListHooks::PlayButtonPressed(*this);
}
