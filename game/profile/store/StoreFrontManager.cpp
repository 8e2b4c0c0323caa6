/*
 * Keeps one installed store catalogue for the whole game and turns purchases into profile changes.
 * An install stores the server response, switches items on or off by their replacement windows,
 * and then marks the catalogue ready; the lookups read that same response. A purchase looks at the
 * first cost, checks every reward, takes gold if the price is in gold, and passes each reward to
 * RewardPurchase, which changes the profile or trolley and reports metrics. The catalogue and
 * ready flag are static, so every caller shares them until the engine reset hook clears them.
 */
#include "game/profile/store/StoreFrontManager.h"

#include <charconv>
#include <system_error>

#include "engine/core/Ascii.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/GameEnums.h"
#include "game/online/client/DuskNetTime.h"
#include "game/online/platform/MetricsManager.h"
#include "game/online/wire/DuskNetObjectCreator.h"
#include "game/profile/User.h"
#include "game/profile/store/StoreItems.h"
#include "game/profile/trolley/TrolleyConfiguration.h"

using namespace DuskNetClient::PelkCartRally::StoreItems;
using DuskNetClient::Store::Core::InAppPurchaseCost;

// Owns the whole response, not just the array. The pointers that StoreFronts() hands out share
// this ownership.
std::shared_ptr<StoreFrontManager::GetStoreFrontsResponse> StoreFrontManager::m_Installed;
// Turns true only after an install has applied the windows. A later failed read leaves it true,
// because the old catalogue is still in place.
bool StoreFrontManager::m_StoreFrontsReady = false;

// A friend of the manager, so that a plain function can reach its private statics. Dropping
// m_Installed releases only the manager's share: fronts and items that callers still hold live on.
struct StoreFrontManagerReset {
  static void Run() {
    StoreFrontManager::m_Installed.reset();
    StoreFrontManager::m_StoreFrontsReady = false;
  }
};

namespace {

// The initialiser exists for its side effect, registering the hook at start-up; the value means
// nothing. SetStoreFrontData names it so that it counts as used.
const bool kResetRegistered = [] {
  engine::Engine::AddResetHook(&StoreFrontManagerReset::Run);
  return true;
}();

using engine::EqualsIgnoringAsciiCase;

// The whole text as a decimal integer of that type, or nothing ("12x" is refused).
template <class T>
std::optional<T> ParseDecimal(std::string_view text) {
  // from_chars skips no spaces and takes no leading '+', but accepts '-' for signed types.
  // Overflow is refused too: "2147483648" gives nothing as int32_t but parses as int64_t.
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// The text between the first ',' and the next one (or the end).
std::string_view FieldOf(std::string_view part) {
  // "ReplacesItemID,42" gives "42", "a,1000,b" gives "1000" and "a," gives an empty view, which
  // the callers' number checks then refuse.
  const size_t comma = part.find(',');
  if (comma == std::string_view::npos)
    throw std::invalid_argument("no ',' in \"" + std::string(part) + "\"");
  std::string_view rest = part.substr(comma + 1);
  // Without a second comma, find returns npos and substr keeps the whole rest.
  return rest.substr(0, rest.find(','));
}

// Converts into the unit that IsNowValid compares with UtcNow. Bad text throws, and
// GetReplacementMetaData catches it, so one bad time discards the whole tag.
int64_t TimeOf(std::string_view part) {
  const std::string_view field = FieldOf(part);
  const auto epoch = ParseDecimal<int64_t>(field);
  if (!epoch) throw std::invalid_argument("\"" + std::string(field) + "\" is not an epoch time");
  return DuskNetTime::EpochToDateTime(*epoch, true);
}

// The parts are views into the tag's own storage, so the tag must outlive them. Empty parts are
// kept: "a||b" gives three parts and "a|" gives "a" and an empty one.
std::vector<std::string_view> SplitOnBars(std::string_view tag) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t bar = tag.find('|', start);
    parts.push_back(tag.substr(start, bar == std::string_view::npos ? bar : bar - start));
    if (bar == std::string_view::npos) return parts;
    // After a trailing bar, start equals the tag's size. find and substr both accept that
    // position, so the last pass adds an empty part and returns.
    start = bar + 1;
  }
}

// Used only for the text of an exception. A failure to serialise becomes an empty string, so that
// it does not replace the error being reported.
std::string JsonOf(const StoreFrontManager::StoreRewardPackage* lReward) {
  if (!lReward) return "null";
  try {
    return lReward->Serialise();
  } catch (const std::exception&) {
    return "";
  }
}

[[noreturn]] void ThrowUnhandled(const StoreFrontManager::StoreRewardPackage* lReward) {
  throw UnhandledRewardException(
      "Unhandled Reward Exception: RewardPurchase failed to resolve the reward response for "
      "reward:" +
      JsonOf(lReward));
}

// Matches derived kinds as well as the exact class, which is why the order of tests matters in
// RewardPurchase. A null reward gives null.
template <class T>
const T* As(const StoreFrontManager::StoreRewardPackage* lReward) {
  return dynamic_cast<const T*>(lReward);
}

// The table's kinds, in its order; the first that matches decides. Checked before a purchase
// spends anything, so that a purchase grants all its rewards or none.
bool IsGrantable(const StoreFrontManager::StoreRewardPackage* r) {
  if (!r) return false;
  if (As<TrolleyPart>(r) || As<CharacterRewardPackage>(r)) return true;
  // RewardPurchase parses the same key with a call that throws on an unknown name. Parsing it here
  // first moves that failure to before the gold is spent.
  if (const auto* world = As<WorldRewardPackage>(r))
    return engine::ParseEnum<WorldsEnum>(world->NameKey.value_or("")).has_value();
  // Covers the leveled, utility and AllUpgrades kinds through their common base. Zero passes, and
  // so does NaN, since it compares false with 0.
  if (const auto* upgrade = As<GenericUpgradesItem>(r)) return !(upgrade->Value < 0);
  if (const auto* gold = As<GoldRewardPackage>(r)) return gold->GoldAmount >= 0;
  return false;
}

// typeid on a reference to a polymorphic object gives its run-time class, so the log names the
// actual kind and not the base.
std::string NameOf(const StoreFrontManager::StoreRewardPackage& lReward) {
  return std::string(DuskNetObjectCreator::NameOf(typeid(lReward)));
}

// Whether a grant is reported here or through Real is fixed by the kind of reward. RewardPurchase
// never sees the cost, so the category does not tell how the item was paid for.
void Soft(const std::string& action) {
  MetricsManager::LogGoogleEvent("IAP_Soft", action, 1);
}
void Real(const std::string& action) {
  MetricsManager::LogGoogleEvent("IAP_Real", action, 1);
}
void Event(std::string_view name) {
  MetricsManager::LogEvent(name, false, true);
}
void EventWith(std::string_view name, std::string key, std::string value) {
  MetricsManager::LogEventWithParameters(name, {{std::move(key), std::move(value)}}, false);
}

// For kind "TrolleyBody", label "Body" and id "b1" this sends the event "TrolleyBody Purchased"
// with Part ID "b1", and the action "Body:b1".
void PartPurchased(std::string_view kind, std::string_view label, const std::string& id) {
  EventWith(std::string(kind) + " Purchased", "Part ID", id);
  Soft(std::string(label) + ":" + id);
}

}  // namespace

// ---- Lookups -------------------------------------------------------------------------------

std::shared_ptr<const StoreFrontManager::StoreFrontArray> StoreFrontManager::StoreFronts() {
  if (!m_Installed || !m_Installed->StoreFronts) return nullptr;
  // The aliasing constructor points at the array but shares ownership of the response around it,
  // so a caller can go on iterating even if an install replaces m_Installed meanwhile.
  return std::shared_ptr<const StoreFrontArray>(m_Installed, &*m_Installed->StoreFronts);
}

std::shared_ptr<StoreFrontManager::StoreFront> StoreFrontManager::GetStoreFront(
    std::string_view lStoreFrontName) {
  // Only a missing catalogue is logged; an unknown name returns null silently. Callers have to
  // handle null in both cases.
  auto fronts = StoreFronts();
  if (!fronts) {
    engine::Log::Warning("STORE FRONTS ARE NULL");
    return nullptr;
  }
  for (const auto& front : *fronts)
    if (front && front->Name && EqualsIgnoringAsciiCase(*front->Name, lStoreFrontName))
      return front;
  return nullptr;
}

std::shared_ptr<StoreFrontManager::StoreItem> StoreFrontManager::FindItem(
    const StoreFront* lStoreFront, int32_t lItemID) {
  // A null front is allowed, so a GetStoreFront result can be passed on unchecked. With duplicate
  // ids the first item wins.
  if (!lStoreFront || !lStoreFront->Items) return nullptr;
  for (const auto& item : *lStoreFront->Items)
    if (item && item->ItemId == lItemID) return item;
  return nullptr;
}

std::shared_ptr<StoreFrontManager::StoreItem> StoreFrontManager::FindItem(
    const StoreFront* lStoreFront, std::string_view lItemName) {
  if (!lStoreFront || !lStoreFront->Items) return nullptr;
  for (const auto& item : *lStoreFront->Items)
    if (item && item->Name && *item->Name == lItemName) return item;
  return nullptr;
}

std::shared_ptr<StoreFrontManager::StoreItem> StoreFrontManager::FindItem(
    std::string_view lItemName) {
  auto fronts = StoreFronts();
  if (!fronts) return nullptr;
  for (const auto& front : *fronts)
    if (auto item = FindItem(front.get(), lItemName)) return item;
  return nullptr;
}

// ---- Install and replacement windows ---------------------------------------------------------

void StoreFrontManager::SetStoreFrontData(std::optional<StoreFrontArray> lStoreFronts) {
  // Without an array the response stays null, which the other overload treats as a failed read. An
  // array that is present but empty is installed and does empty the shops.
  std::shared_ptr<GetStoreFrontsResponse> response;
  if (lStoreFronts) {
    response = std::make_shared<GetStoreFrontsResponse>();
    response->StoreFronts = std::move(lStoreFronts);
  }
  SetStoreFrontData(std::move(response));
}

void StoreFrontManager::SetStoreFrontData(std::shared_ptr<GetStoreFrontsResponse> lResponse) {
  (void)kResetRegistered;
  if (!lResponse || !lResponse->StoreFronts) {
    // Keeps the installed catalogue: a failed read must not empty the shops.
    engine::Log::Info("SetStoreFrontData called with store fronts: NULL");
    return;
  }
  engine::Log::Info("SetStoreFrontData called with store fronts: " +
                    std::to_string(lResponse->StoreFronts->size()));
  // The size is logged before this line because the move leaves lResponse empty.
  m_Installed = std::move(lResponse);
  // Runs before the ready flag is set, so that on a first install the flag never announces items
  // whose windows are not yet applied.
  ApplyReplacements(*m_Installed->StoreFronts);
  m_StoreFrontsReady = true;
}

// The argument is a copy of the shared pointer, so the same response is installed over itself and
// the same items get new flags. Before any install it is null and nothing changes.
void StoreFrontManager::RescanMetaData() {
  SetStoreFrontData(m_Installed);
}

// Suppose item 7 replaces item 3. Inside the window 7 is enabled and 3 disabled; outside it the
// reverse. Both flags are overwritten whatever the catalogue said, while items without a valid tag
// and not named by one keep theirs. If two tags name the same item, the later one in the array
// decides.
void StoreFrontManager::ApplyReplacements(const StoreFrontArray& lStoreFronts) {
  for (const auto& front : lStoreFronts) {
    if (!front || !front->Items) continue;
    for (const auto& item : *front->Items) {
      if (!item) continue;
      auto meta = GetReplacementMetaData(*item);
      if (!meta) continue;
      std::shared_ptr<StoreItem> replaced;
      // The id may name no item in this front. Then only the tagged item is switched.
      if (auto id = ParseDecimal<int32_t>(meta->ReplacementID))
        replaced = FindItem(front.get(), *id);
      // Evaluated once for both flags, so the clock cannot pass the end of the window between them
      // and leave both items on.
      const bool valid = meta->IsNowValid();
      item->ItemEnabled = valid;
      if (replaced) replaced->ItemEnabled = !valid;
    }
  }
}

std::optional<StoreFrontManager::ReplacementMetaData> StoreFrontManager::GetReplacementMetaData(
    const StoreItem& lItem) {
  if (!lItem.MetaTag || lItem.MetaTag->empty()) return std::nullopt;
  const std::string& tag = *lItem.MetaTag;
  const auto parts = SplitOnBars(tag);
  // Other tags and tags with too few parts are not errors, so they return nothing without a log
  // entry. Only a tag that looks like a window but has bad numbers reaches the catch below.
  if (parts.size() < 3 || !parts[0].starts_with("ReplacesItemID")) return std::nullopt;
  try {
    ReplacementMetaData meta;
    meta.Start = TimeOf(parts[1]);
    meta.End = TimeOf(parts[2]);
    const std::string_view id = FieldOf(parts[0]);
    // Checked here although the id is kept as text, so that ApplyReplacements can parse it again
    // without failing.
    if (!ParseDecimal<int32_t>(id))
      throw std::invalid_argument("\"" + std::string(id) + "\" is not a 32-bit item id");
    meta.ReplacementID = std::string(id);
    if (parts.size() == 4) meta.Other = std::string(parts[3]);
    return meta;
  } catch (const std::exception& e) {
    engine::Log::Error("Error parsing meta data for item: " + lItem.Name.value_or("") + " >> " +
                       tag);
    engine::Log::Exception(e.what());
    return std::nullopt;
  }
}

bool StoreFrontManager::ReplacementMetaData::IsNowValid() const {
  // Reads the clock once for both comparisons. A window whose Start is after its End is never
  // valid.
  const int64_t now = DuskNetTime::UtcNow();
  return Start <= now && now <= End;
}

// ---- Purchases -------------------------------------------------------------------------------

void StoreFrontManager::CheckGrantable(const StoreItem& lStoreItem) {
  // Throws at the first reward that cannot be granted; a null entry counts as one. It changes
  // nothing itself, so it can run before payment.
  if (!lStoreItem.Rewards) return;
  for (const auto& reward : *lStoreItem.Rewards)
    if (!IsGrantable(reward.get())) ThrowUnhandled(reward.get());
}

void StoreFrontManager::PurchaseItem(const StoreItem& lStoreItem,
                                     const std::function<void(bool)>& lCallback) {
  // Captures by reference, which holds because it is called only before PurchaseItem returns. An
  // empty callback is allowed.
  auto answer = [&](bool result) {
    if (lCallback) lCallback(result);
  };
  if (!lStoreItem.Costs || lStoreItem.Costs->empty()) {
    engine::Log::Warning("PurchaseItem: item " + lStoreItem.Name.value_or("") +
                         " has no costs; nothing is granted");
    answer(false);
    return;
  }
  // Later costs are ignored. A null first entry fails both casts below and falls through without
  // an answer.
  const auto& cost = lStoreItem.Costs->front();
  if (const auto* gold = dynamic_cast<const CoinPackage*>(cost.get())) {
    engine::Ref<User> user = User::Instance();
    // A price of 0 is accepted and goes through TrySpendGold like any other.
    if (!user || gold->Coins < 0) {
      engine::Log::Error(!user ? "PurchaseItem: there is no profile to spend gold from"
                               : "PurchaseItem: item " + lStoreItem.Name.value_or("") +
                                     " has a negative price");
      answer(false);
      return;
    }
    // Must stay ahead of TrySpendGold. If it throws, no gold is gone and the callback is not
    // called.
    CheckGrantable(lStoreItem);
    const bool spent = user->TrySpendGold(gold->Coins);
    // The rewards are granted before the answer, so the callback already sees the changed profile.
    if (spent) OnItemPurchased(lStoreItem);
    answer(spent);
  } else if (dynamic_cast<const InAppPurchaseCost*>(cost.get())) {
    // Without a profile RewardPurchase only logs and returns, so without this check the answer
    // would be true with nothing granted.
    if (!User::Instance()) {
      engine::Log::Error("PurchaseItem: there is no profile to grant the item to");
      answer(false);
      return;
    }
    CheckGrantable(lStoreItem);
    OnItemPurchased(lStoreItem);
    answer(true);
  }
  // An achievement cost or an empty first entry: granted by the trolley shop, or never.
}

// Neither charges nor checks. Called without CheckGrantable, a bad reward throws after those
// before it have been granted.
void StoreFrontManager::OnItemPurchased(const StoreItem& lStoreItem) {
  engine::Log::Info("OnItemPurchased called for item: " + lStoreItem.Name.value_or(""));
  if (!lStoreItem.Rewards) return;
  for (const auto& reward : *lStoreItem.Rewards) RewardPurchase(reward.get());
}

// The first matching test decides, so derived kinds have to come before their bases: the four part
// kinds before TrolleyPart, and LeveledUpgrade, the one-time items and AllUpgrades before
// GenericUpgradesItem. Moved up, a base test would swallow them.
void StoreFrontManager::RewardPurchase(const StoreRewardPackage* lReward) {
  if (!lReward) ThrowUnhandled(lReward);
  engine::Log::Info("Rewarding item: " + NameOf(*lReward));
  engine::Ref<User> user = User::Instance();
  // Comes before the kind is looked at, so without a profile an unhandled kind is logged here and
  // does not throw.
  if (!user) {
    engine::Log::Error("RewardPurchase: there is no profile to grant " + NameOf(*lReward) + " to");
    return;
  }
  const StoreRewardPackage* r = lReward;
  if (const auto* body = As<TrolleyBody>(r)) {
    const std::string id = body->ID.value_or("");
    TrolleyConfiguration::UnlockBody(id);
    PartPurchased("TrolleyBody", "Body", id);
  } else if (const auto* wheels = As<TrolleyWheels>(r)) {
    const std::string id = wheels->ID.value_or("");
    TrolleyConfiguration::UnlockWheel(id);
    PartPurchased("TrolleyWheels", "Wheels", id);
  } else if (const auto* rear = As<TrolleyRear>(r)) {
    const std::string id = rear->ID.value_or("");
    TrolleyConfiguration::UnlockRear(id);
    PartPurchased("TrolleyRear", "Rear", id);
  } else if (const auto* accessory = As<TrolleyAccessory>(r)) {
    const std::string id = accessory->ID.value_or("");
    TrolleyConfiguration::UnlockAccessory(id);
    PartPurchased("TrolleyAccessory", "Accessory", id);
  } else if (As<TrolleyPart>(r)) {
    // A part of no known kind grants nothing.
  } else if (const auto* character = As<CharacterRewardPackage>(r)) {
    const std::string name = character->Character.value_or("");
    if (!EqualsIgnoringAsciiCase(name, "all")) {
      user->UnlockCharacter(name);
      Soft("Character:" + name);
      EventWith("Character Purchased", "Character", name);
    } else {
      // The profile reads the lower-case key only.
      user->UnlockCharacter("all");
      user->RefundGoldFromCharactersPurchase();
      Event("AllCharacters Purchased");
      Real("AllCharacters");
    }
  } else if (const auto* leveled = As<LeveledUpgrade>(r)) {
    const std::string key = leveled->NameKey.value_or("");
    user->SetUpgrade(leveled);
    EventWith("Incremental Upgrade Purchased", "Upgrade", key);
    Soft("Upgrade:" + key);
  } else if (const auto* world = As<WorldRewardPackage>(r)) {
    const std::string key = world->NameKey.value_or("");
    // Throws on an unknown key before anything is unlocked or reported.
    const WorldsEnum value = EnumParse<WorldsEnum>(key);
    user->UnlockWorld(value);
    if (value == WorldsEnum::all) {
      user->RefundGoldFromWorldsPurchase();
      Event("AllWorlds Purchased");
      Real("AllWorlds");
    } else {
      EventWith("World Purchased", "World", key);
      Soft("World:" + key);
    }
  } else if (const auto* stone = As<PhilosophersStoneRewardPackage>(r)) {
    user->RecordOneTimePurchase(stone);
    Event("PhilosophersStone Purchased");
    Real("PhilosophersStone");
  } else if (const auto* box = As<MysteryBox>(r)) {
    user->RecordOneTimePurchase(box);
    Event("MysteryBox Purchased");
    Soft("MysteryBox");
  } else if (const auto* grail = As<HolyGrailRewardPackage>(r)) {
    user->RecordOneTimePurchase(grail);
    Event("HolyGrail Purchased");
    Real("HolyGrail");
  } else if (As<AllUpgrades>(r)) {
    // The bundle includes a box, granted through the MysteryBox branch of this same method. One
    // AllUpgrades reward therefore reports a MysteryBox purchase first and then its own.
    const MysteryBox freeBox;
    RewardPurchase(&freeBox);
    user->UnlockAllUpgrades();
    user->RefundGoldFromUpgradePurchase();
    Event("AllUpgrades Purchased");
    Real("AllUpgrades");
  } else if (const auto* utility = As<GenericUpgradesItem>(r)) {
    // Reached by the utility kinds not caught above, such as Battery or StartRocket, and by a
    // plain GenericUpgradesItem.
    const std::string key = utility->NameKey.value_or("");
    user->UtilityPurchased(utility);
    EventWith("Upgrade Purchased", "ID", key);
    Soft("Powerup:" + key);
  } else if (const auto* gold = As<GoldRewardPackage>(r)) {
    const std::string amount = std::to_string(gold->GoldAmount);
    user->AddGold(gold->GoldAmount);
    EventWith("Gold Purchased", "Amount", amount);
    Real("Gold:" + amount);
  } else {
    ThrowUnhandled(r);
  }
}
