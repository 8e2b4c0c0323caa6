// The catalogue lookups that the old edition's save import reads.

#include <string>

#include "engine/core/Ascii.h"
#include "engine/core/Log.h"
#include "game/profile/User.h"
#include "game/profile/store/StoreFrontManager.h"

namespace {

using namespace DuskNetClient::PelkCartRally::StoreItems;
using StoreItem = StoreFrontManager::StoreItem;

// Only the first reward counts, so an R in second place is not found. A class derived from R
// passes the cast; a null entry or another class gives null.
template <class R>
std::shared_ptr<R> FirstReward(const StoreItem& lItem) {
  if (!lItem.Rewards || lItem.Rewards->empty()) return nullptr;
  return std::dynamic_pointer_cast<R>(lItem.Rewards->front());
}

// The gold price, or 0 when the first cost is missing or not gold.
int32_t GoldPrice(const StoreItem& lItem) {
  if (!lItem.Costs || lItem.Costs->empty()) return 0;
  // Later costs and the alternative costs are not looked at: an item priced first in real money
  // and then in gold yields 0.
  std::shared_ptr<CoinPackage> lGold = std::dynamic_pointer_cast<CoinPackage>(lItem.Costs->front());
  return lGold ? lGold->Coins : 0;
}

// Calls f(item, reward) for each item of the front whose first reward is an R, in order; f
// answers true to stop.
template <class R, class F>
void EachItem(std::string_view lFront, F&& f) {
  // Holding the shared pointer keeps the front alive for the whole walk. Without a front or its
  // items f is never called, so the callers' starting values, null or 0, become their answers.
  std::shared_ptr<StoreFrontManager::StoreFront> lStoreFront =
      StoreFrontManager::GetStoreFront(lFront);
  if (!lStoreFront || !lStoreFront->Items) return;
  for (const std::shared_ptr<StoreItem>& lItem : *lStoreFront->Items) {
    if (!lItem) continue;
    if (std::shared_ptr<R> lReward = FirstReward<R>(*lItem))
      if (f(*lItem, lReward)) return;
  }
}

}  // namespace

std::shared_ptr<CharacterRewardPackage> StoreFrontManager::GetCharacter(CharacterEnum lCharacter) {
  std::shared_ptr<CharacterRewardPackage> lFound;
  EachItem<CharacterRewardPackage>(
      "Characters", [&](const StoreItem&, const std::shared_ptr<CharacterRewardPackage>& lReward) {
        if (!lReward->Character) return false;
        // The text is turned into the enumeration first; a name that has no value there is skipped
        // and the search goes on.
        const std::optional<CharacterEnum> lValue = User::CharacterEnumOf(*lReward->Character);
        if (!lValue || *lValue != lCharacter) return false;
        lFound = lReward;
        return true;
      });
  return lFound;
}

// Answers the exact level if there is one, else a near match. With levels 1, 2 and 4 in that order
// and 3 asked for, 1 becomes the candidate, 2 replaces it, 4 is passed over and 2 is returned.
// Null means that no item has the name key.
std::shared_ptr<LeveledUpgrade> StoreFrontManager::GetUpgradeItem(std::string_view lNameKey,
                                                                  int32_t lUpgradeValue) {
  engine::Log::Info("Looking for upgrade item: " + std::string(lNameKey) + " at level " +
                    std::to_string(lUpgradeValue));
  std::shared_ptr<LeveledUpgrade> lCandidate;
  bool lExact = false;
  EachItem<LeveledUpgrade>(
      "Powerups", [&](const StoreItem&, const std::shared_ptr<LeveledUpgrade>& lUpgrade) {
        // This comparison respects case, unlike those for worlds and characters.
        if (lUpgrade->NameKey.value_or("") != lNameKey) return false;
        if (lUpgrade->Level == lUpgradeValue) {
          lCandidate = lUpgrade;
          lExact = true;
          return true;
        }
        // The first item with the name key becomes the candidate whatever its level, so the answer
        // can also lie above the level asked for. Callers that need the exact one must compare
        // Level.
        if (!lCandidate || (lUpgrade->Level < lUpgradeValue && lUpgrade->Level > lCandidate->Level))
          lCandidate = lUpgrade;
        return false;
      });
  if (lExact) return lCandidate;
  engine::Log::Info(std::string("Unable to find matching value, did we get anything close? ") +
                    (lCandidate
                         ? "Yes we came close with level: " + std::to_string(lCandidate->Level)
                         : std::string("Nope, nothing")));
  return lCandidate;
}

// 0 stands both for a world that is not found and for one whose first cost is not gold.
int32_t StoreFrontManager::GetCostOfWorld(std::string_view lWorldName) {
  int32_t lPrice = 0;
  EachItem<WorldRewardPackage>(
      "Worlds", [&](const StoreItem& lItem, const std::shared_ptr<WorldRewardPackage>& lWorld) {
        if (!engine::EqualsIgnoringAsciiCase(lWorld->NameKey.value_or(""), lWorldName))
          return false;
        lPrice = GoldPrice(lItem);
        return true;
      });
  return lPrice;
}

int32_t StoreFrontManager::GetCostOfCharacter(std::string_view lCharacter) {
  int32_t lPrice = 0;
  EachItem<CharacterRewardPackage>(
      "Characters",
      [&](const StoreItem& lItem, const std::shared_ptr<CharacterRewardPackage>& lReward) {
        // Compares the texts, so unlike GetCharacter it also finds a name the enumeration does not
        // have.
        if (!engine::EqualsIgnoringAsciiCase(lReward->Character.value_or(""), lCharacter))
          return false;
        lPrice = GoldPrice(lItem);
        return true;
      });
  return lPrice;
}

// Adds up the prices of all levels up to and including the one given: with 100, 200 and 400 for
// levels 1 to 3, level 2 costs 300. Levels already owned are not taken off.
int32_t StoreFrontManager::GetCostOfUpgradesToLevel(std::string_view lNameKey,
                                                    int32_t lUpgradeLevel) {
  int64_t lSum = 0;
  EachItem<LeveledUpgrade>(
      "Powerups", [&](const StoreItem& lItem, const std::shared_ptr<LeveledUpgrade>& lUpgrade) {
        if (lUpgrade->NameKey.value_or("") == lNameKey && lUpgrade->Level <= lUpgradeLevel)
          lSum += GoldPrice(lItem);
        // Never stops early, since every matching item adds to the sum, in whatever order the
        // levels are listed.
        return false;
      });
  // The 64-bit sum is brought into range only here: 3000000000 becomes 2147483647 instead of
  // wrapping to a negative price.
  return int32_t(std::clamp<int64_t>(lSum, INT32_MIN, INT32_MAX));
}
