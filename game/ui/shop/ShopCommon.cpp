/*
 * Answers the questions the shop tabs ask about a catalogue item: its price text, whether the
 * player owns it and what its row is called. Price and ownership go by the runtime type of the
 * item's first cost or first reward; later entries are not looked at. The functions keep no state
 * and read the localisation, audio, user and generator singletons at each call, with a fallback
 * where one is absent.
 */
#include "game/ui/shop/ShopCommon.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/GameEnums.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/gameplay/generator/Generator.h"
#include "game/profile/User.h"
#include "game/ui/MessagePopup.h"

namespace shop {

using namespace DuskNetClient::PelkCartRally::StoreItems;

std::string Text(std::string_view lKey) {
  engine::Ref<LocalisationManager> lTexts = LocalisationManager::Instance();
  return lTexts ? lTexts->GetLocalisation(lKey) : LocalisationManager::MissingText(lKey);
}

// LocalisationManager marks an unknown key with a special text instead of an empty one, so both
// forms have to be ruled out.
bool HasText(std::string_view lKey) {
  const std::string lText = Text(lKey);
  return !lText.empty() && lText != LocalisationManager::MissingText(lKey);
}

void PlaySelectCue() {
  if (engine::Ref<AudioManager> lAudio = AudioManager::Instance())
    lAudio->PlayCue(AudioCueName::menu_select, false);
  else
    engine::Log::Error("Shop: no AudioManager to play menu_select");
}

void ShowCannotAfford() {
  MessagePopup::ShowMessage(Text("Notice"), Text("menu_store_cannot_afford_title"),
                            Text("menu_store_ok"), {});
}

std::optional<int32_t> Coins(const StoreItem& lItem) {
  if (std::shared_ptr<CoinPackage> lGold = FirstCost<CoinPackage>(lItem)) return lGold->Coins;
  return std::nullopt;
}

// An absent cost list and an empty one both mean free.
bool IsFree(const StoreItem& lItem) {
  return !lItem.Costs || lItem.Costs->empty();
}

std::optional<std::string> RealMoneyPriceText(const StoreItem& /*lItem*/) {
  return std::nullopt;
}

std::string NonGoldPriceText(const StoreItem& lItem) {
  std::optional<std::string> lText = RealMoneyPriceText(lItem);
  return lText && !lText->empty() ? *lText : std::string(IAP_PLACEHOLDER);
}

// Gold is tried first: a first cost of 500 coins gives "500". Any other first cost ends at
// IAP_PLACEHOLDER, because RealMoneyPriceText returns no text.
std::string PriceText(const StoreItem& lItem) {
  if (std::optional<int32_t> lCoins = Coins(lItem)) return std::to_string(*lCoins);
  return NonGoldPriceText(lItem);
}

bool IsOwned(const StoreItem& lItem) {
  engine::Ref<User> lUser = User::Instance();
  if (!lUser || !lItem.Rewards || lItem.Rewards->empty() || !lItem.Rewards->front()) return false;
  const auto* lReward = lItem.Rewards->front().get();
  // This test stands before the GenericUpgradesItem branch, which returns for every reward of that
  // type and would answer false for one that is not among its three kinds.
  if (dynamic_cast<const AllUpgrades*>(lReward)) return lUser->HasUnlockedAllUpgrades();
  if (const auto* lOneOff = dynamic_cast<const GenericUpgradesItem*>(lReward)) {
    const bool lOneOffKind = dynamic_cast<const MysteryBox*>(lReward) ||
                             dynamic_cast<const PhilosophersStoneRewardPackage*>(lReward) ||
                             dynamic_cast<const HolyGrailRewardPackage*>(lReward);
    // Other generic upgrades can be bought repeatedly, so they are never owned, even if the user
    // has a record of one.
    return lOneOffKind && lUser->HasOneTimePurchase(lOneOff);
  }
  if (const auto* lCharacter = dynamic_cast<const CharacterRewardPackage*>(lReward))
    return lUser->IsCharacterUnlocked(lCharacter->Character.value_or(""));
  if (const auto* lWorld = dynamic_cast<const WorldRewardPackage*>(lReward)) {
    // The world is known only by its name key; a key that parses to no WorldsEnum value counts as
    // not owned.
    std::optional<WorldsEnum> lValue = engine::ParseEnum<WorldsEnum>(lWorld->NameKey.value_or(""));
    return lValue && lUser->IsWorldUnlocked(*lValue);
  }
  return false;
}

bool WorldEnabled(WorldsEnum lWorld) {
  engine::Ref<Generator> lGenerator = Generator::Instance();
  if (!lGenerator) {
    engine::Log::Error("Shop: there is no Generator to read the world table from");
    return false;
  }
  return lGenerator->WorldConfig().IsWorldEnabled(lWorld);
}

// For log texts only: the quoted name, or the id as in "#12". Row names come from RowName.
std::string ItemName(const StoreItem& lItem) {
  return lItem.Name ? "'" + *lItem.Name + "'" : "#" + std::to_string(lItem.ItemId);
}

// With '/' replaced, "A/B" becomes "A_B" and cannot be read as two steps of a path.
std::string RowName(std::string_view lName) {
  std::string lRowName(lName);
  std::replace(lRowName.begin(), lRowName.end(), '/', '_');
  return lRowName;
}

// An empty name is treated like a missing one, so an item with id 12 gets "Item_12" and no row is
// left nameless.
std::string RowName(const StoreItem& lItem) {
  return lItem.Name && !lItem.Name->empty() ? RowName(*lItem.Name)
                                            : "Item_" + std::to_string(lItem.ItemId);
}

std::string HeaderRowName(std::string_view lKey) {
  return RowName("Header_" + std::string(lKey));
}

void WarnNoRow(std::string_view lMenu, std::string_view lFront, const StoreItem& lItem,
               std::string_view lWhy) {
  engine::Log::Warning(std::string(lMenu) + ": item " + ItemName(lItem) + " of the store front \"" +
                       std::string(lFront) + "\" gets no row: " + std::string(lWhy));
}

}  // namespace shop
