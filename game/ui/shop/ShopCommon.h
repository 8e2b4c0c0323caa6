#pragma once
// What every shop tab shares: the texts, the click cue, the failed-purchase
// message, the first cost and first reward of an item, and the one price text
// of an item priced in real money.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/GameEnums.h"
#include "game/profile/store/StoreFrontManager.h"
#include "game/profile/store/StoreItems.h"

namespace shop {

using StoreItem = StoreFrontManager::StoreItem;
using CoinPackage = DuskNetClient::PelkCartRally::StoreItems::CoinPackage;
using InAppPurchaseCost = DuskNetClient::Store::Core::InAppPurchaseCost;

// Shown where a real-money item has no price text of its own.
inline constexpr std::string_view IAP_PLACEHOLDER = "I.A.P";

// The localised text of the key (the missing-text form without a localisation manager).
std::string Text(std::string_view lKey);
// Not empty and not the missing-text form of the key.
bool HasText(std::string_view lKey);
void PlaySelectCue();
// Notice / menu_store_cannot_afford_title / menu_store_ok, no callback.
void ShowCannotAfford();

template <class C>
std::shared_ptr<C> FirstCost(const StoreItem& lItem) {
  if (!lItem.Costs || lItem.Costs->empty()) return nullptr;
  return std::dynamic_pointer_cast<C>(lItem.Costs->front());
}

template <class R>
std::shared_ptr<R> FirstReward(const StoreItem& lItem) {
  if (!lItem.Rewards || lItem.Rewards->empty()) return nullptr;
  return std::dynamic_pointer_cast<R>(lItem.Rewards->front());
}

// The gold price of an item whose first cost is gold; none for any other cost.
std::optional<int32_t> Coins(const StoreItem& lItem);
bool IsFree(const StoreItem& lItem);

// The price text of a real-money item. No payment provider is wired in and the catalogue
// grants such items at once, so there is none.
std::optional<std::string> RealMoneyPriceText(const StoreItem& lItem);
// The text a row shows for an item whose cost is not gold: its real-money text, or "I.A.P".
std::string NonGoldPriceText(const StoreItem& lItem);
// Gold as a decimal; anything else by NonGoldPriceText.
std::string PriceText(const StoreItem& lItem);

// Whether the player already owns what the item grants, by the kind of its first reward:
// one-off kinds, all upgrades, characters and worlds can be owned; utilities, gold and
// upgrade levels never are.
bool IsOwned(const StoreItem& lItem);

// The track generator's world table enables the world; false, with an error, without a
// generator.
bool WorldEnabled(WorldsEnum lWorld);

// The names of list rows, one rule for every list: a catalogue item's row is named after the
// item's Name ("Character_pelkline", "Gold 130k"; "Item_" + its id without one), a header
// after its text key ("Header_upgrade_category_utilities"). A '/' becomes '_', so the name
// stays one step of a path.
std::string RowName(const StoreItem& lItem);
std::string HeaderRowName(std::string_view lKey);
std::string RowName(std::string_view lName);

// One warning naming the front and the item that gets no row.
void WarnNoRow(std::string_view lMenu, std::string_view lFront, const StoreItem& lItem,
               std::string_view lWhy);
std::string ItemName(const StoreItem& lItem);

}  // namespace shop
