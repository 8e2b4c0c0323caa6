/*
 * Resets the page whenever InitMenu runs and shows one of two displays, according to the network
 * state read at that moment. The list is emptied and not filled again here, and a press on the
 * login button ends in a message popup. The displays are optional references, so a scene that
 * leaves one out loses only that part.
 */
#include "game/ui/settings/Leaderboards.h"

#include "engine/content/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Handlers.h"
#include "engine/platform/Application.h"
#include "game/ui/MessagePopup.h"
#include "game/ui/shop/ShopCommon.h"

ENGINE_REGISTER(Leaderboards);
ENGINE_HANDLER(Leaderboards, BackPressed);
ENGINE_HANDLER(Leaderboards, UpdateGold);
ENGINE_HANDLER(Leaderboards, BuyGoldPressed);
ENGINE_HANDLER(Leaderboards, LoginPressed);

namespace {

void SetShown(const engine::Ref<engine::SceneObject>& lObject, bool lShown) {
  if (lObject) lObject->SetActive(lShown);
}

}  // namespace

void Leaderboards::Fields(engine::FieldVisitor& v) {
  // The inherited fields are visited through this call; without it only the four below would be.
  PurchaseMenuBase<Leaderboards>::Fields(v);
  v.Field("m_LoadingIndicator", m_LoadingIndicator);
  v.Field("m_LoginDisplay", m_LoginDisplay);
  v.Field("m_ErrorDisplay", m_ErrorDisplay);
  v.Field("m_ErrorLabel", m_ErrorLabel);
}

void Leaderboards::InitMenu() {
  if (m_ListDisplay) m_ListDisplay->ClearList();
  SetShown(m_ErrorDisplay, false);
  const engine::Reachability lReach =
      engine::Engine::Current().Service<engine::Application>().InternetReachability();
  // Any state but None counts as online. It is read once, so a change while the page is open shows
  // only after the next InitMenu.
  if (lReach != engine::Reachability::None) {
    SetShown(m_ErrorDisplay, false);
    SetShown(m_LoadingIndicator, false);
    SetShown(m_LoginDisplay, true);
  } else {
    SetShown(m_LoginDisplay, false);
    SetShown(m_LoadingIndicator, false);
    SetShown(m_ErrorDisplay, true);
    // A translation with stray braces keeps them as written: formatting never throws.
    if (m_ErrorLabel)
      m_ErrorLabel->SetText(
          engine::Format(shop::Text("OnlineGeneric"), shop::Text("Leaderboards")));
  }
}

void Leaderboards::LoginPressed() {
  SetShown(m_LoadingIndicator, true);
  SetShown(m_LoadingIndicator, false);
  MessagePopup::ShowMessage(shop::Text("menu_store_error"), "Facebook has been removed, sorry!",
                            shop::Text("menu_store_ok"), {});
}
