/*
 * Hosts the shop's tabs and keeps one of them shown, held in m_ActiveStore. OnEnable opens the
 * default tab, _SetStore changes tabs behind a screen fade, and SwapTo does the actual exchange;
 * OnDisable hides the tab and forgets it. The free functions at the end give the tabs the shop's
 * name, the gold text and a way to the gold tab without a reference to the shop.
 */
#include "game/ui/shop/CombinedShop.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "game/profile/User.h"
#include "game/ui/UIController.h"
#include "game/ui/shop/PurchaseMenuBase.h"
#include "game/ui/shop/ShopCommon.h"

ENGINE_REGISTER(CombinedShop);
ENGINE_HANDLER(CombinedShop, BackPressed);
ENGINE_HANDLER(CombinedShop, SetStoreGold);
ENGINE_HANDLER(CombinedShop, SetStoreWorlds);
ENGINE_HANDLER(CombinedShop, SetStoreCharacter);
ENGINE_HANDLER(CombinedShop, SetStoreTrolley);
ENGINE_HANDLER(CombinedShop, SetStoreUpgrades);

namespace {

void SetShown(const engine::Ref<engine::SceneObject>& lObject, bool lShown) {
  if (lObject) lObject->SetActive(lShown);
}

}  // namespace

void CombinedShop::Fields(engine::FieldVisitor& v) {
  v.Field("m_WorldMenu", m_WorldMenu);
  v.Field("m_TrolleyMenu", m_TrolleyMenu);
  v.Field("m_CharacterMenu", m_CharacterMenu);
  v.Field("m_UpgradesMenu", m_UpgradesMenu);
  v.Field("m_GoldShop", m_GoldShop);
  v.Field("m_DefaultStore", m_DefaultStore);
}

void CombinedShop::OnEnable() {
  // Without a default the tabs stay as they are and none becomes active.
  if (!m_DefaultStore) return;
  for (const engine::Ref<engine::SceneObject>* lTab :
       {&m_WorldMenu, &m_TrolleyMenu, &m_CharacterMenu, &m_UpgradesMenu, &m_GoldShop})
    SetShown(*lTab, false);
  m_ActiveStore = m_DefaultStore;
  m_ActiveStore->SetActive(true);
}

void CombinedShop::OnDisable() {
  SetShown(m_ActiveStore, false);
  // Cleared so that Update no longer sees a shown tab and the next opening starts from
  // m_DefaultStore.
  m_ActiveStore.Reset();
}

void CombinedShop::Update() {
  // The shown tab polls Escape itself.
  if (m_ActiveStore && m_ActiveStore->ActiveInHierarchy()) return;
  // Reached only when no tab is visible. Otherwise the tab and the shop would both react to one
  // press of Escape.
  FadeableMenu<CombinedShop>::Update();
}

// Changes only which tab the next OnEnable opens, so it has to be called before the shop is
// enabled. The choice stays for later openings until another override replaces it.
void CombinedShop::OverrideDefaultStore(StoreOverride lOverride) {
  switch (lOverride) {
    case StoreOverride::Trolley:
      m_DefaultStore = m_TrolleyMenu;
      break;
    case StoreOverride::Upgrade:
      m_DefaultStore = m_UpgradesMenu;
      break;
    case StoreOverride::World:
      m_DefaultStore = m_WorldMenu;
      break;
    case StoreOverride::Gold:
      m_DefaultStore = m_GoldShop;
      break;
    case StoreOverride::Character:
      m_DefaultStore = m_CharacterMenu;
      break;
  }
}

void CombinedShop::_SetStore(engine::Ref<engine::SceneObject> lStoreObject) {
  // Choosing the tab already shown ends here, before the cue and the fade.
  if (lStoreObject == m_ActiveStore) return;
  shop::PlaySelectCue();
  engine::Ref<UIController> lUI = UIController::Instance();
  if (!lUI) {
    engine::Log::Error("CombinedShop._SetStore: there is no UI root; switching without the curtain",
                       this);
    SwapTo(lStoreObject);
    return;
  }
  lUI->TriggerFadeIn(UIAction(
                         [this, lStoreObject] {
                           // The exchange waits for the fade-in's callback, so the player does not
                           // see it. The controller is fetched anew because it may have gone since
                           // the fade began.
                           SwapTo(lStoreObject);
                           if (engine::Ref<UIController> lRoot = UIController::Instance())
                             lRoot->TriggerFadeOut({}, true);
                         },
                         this),
                     true);
}

void CombinedShop::SwapTo(engine::Ref<engine::SceneObject> lStoreObject) {
  // The old tab is hidden before the new one is shown, so the two are not active together. An
  // empty reference hides the old tab and leaves none active.
  SetShown(m_ActiveStore, false);
  SetShown(lStoreObject, true);
  m_ActiveStore = lStoreObject;
}

// While a shop exists its tabs answer with the shop's name, as they are parts of one menu; a tab
// used without it answers with its own.
std::string ShopMenuName(const engine::Behaviour& lTab) {
  if (engine::Ref<CombinedShop> lShop = CombinedShop::Instance()) return lShop->Owner().Name();
  return lTab.Owner().Name();
}

namespace purchase_menu_detail {

std::string GoldText() {
  engine::Ref<User> lUser = User::Instance();
  // Without a profile the text is "0".
  return std::to_string(lUser ? lUser->CurrentGold() : 0);
}

void ShowGoldTab() {
  if (engine::Ref<CombinedShop> lShop = CombinedShop::Instance())
    lShop->SetStoreGold();
  else
    engine::Log::Error("PurchaseMenuBase.BuyGoldPressed: there is no shop");
}

}  // namespace purchase_menu_detail
