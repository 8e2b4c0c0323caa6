/*
 * Keeps the player's progress as keyed settings: gold, tokens, the daily streak, unlocks,
 * upgrades, refundable gold, trolley parts and run statistics. The methods read and write those
 * settings directly, while the fields used here only hold prepared key names and mark the first
 * update. Start grants the default trolley parts, the first Update registers the console entries
 * and runs the daily check, and a later return from pause repeats that check. The interface is
 * reached through hooks that may be empty, so each is tested before it is called.
 */
#include "game/profile/User.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Ascii.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/online/platform/DAchievementManager.h"
#include "game/online/platform/MetricsManager.h"
#include "game/online/wire/DuskNetObjectCreator.h"
#include "game/online/wire/WireJson.h"
#include "game/profile/trolley/TrolleyConfiguration.h"

ENGINE_REGISTER(User);

namespace {

using namespace DuskNetClient::PelkCartRally::StoreItems;

void Error(std::string_view text) {
  engine::Log::Error("[User] " + std::string(text));
}

std::string Key(std::string_view prefix, std::string_view name) {
  return std::string(prefix) + std::string(name);
}

// The bare class name of a store item's own class ("Battery"), or empty when the class is
// unknown to the factory.
std::string BareClassName(const std::type_info& type) {
  std::string_view wire = DuskNetObjectCreator::NameOf(type);
  // Only the part after the last dot is kept, so "A.B.Battery" gives "Battery"; a name without a
  // dot is used whole.
  const size_t dot = wire.rfind('.');
  return std::string(dot == std::string_view::npos ? wire : wire.substr(dot + 1));
}

// A float truncated toward zero into the 32-bit range; NaN counts as 0.
int32_t TruncatedInt(double value) {
  // The range is tested before the cast, because converting an out-of-range floating value to an
  // integer is undefined. So 2.9 gives 2, -2.9 gives -2 and 3e9 gives INT32_MAX.
  if (std::isnan(value)) return 0;
  if (value >= double(INT32_MAX)) return INT32_MAX;
  if (value <= double(INT32_MIN)) return INT32_MIN;
  return int32_t(value);
}

std::string_view TokenKey(TokenType token) {
  switch (token) {
    case TokenType::Kib:
      return User::HAS_DAILY_KIB;
    case TokenType::Kab:
      return User::HAS_DAILY_KAB;
    default:
      return User::HAS_DAILY_KUB;
  }
}

}  // namespace

// The hooks are shared by all users of the class. The first call also registers a reset hook,
// once, which empties them when the engine is reset, so callbacks set before a reset do not run
// after it.
User::Hooks& User::InterfaceHooks() {
  static Hooks hooks;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { hooks = Hooks(); });
    return true;
  }();
  (void)registered;
  return hooks;
}

// ---- Lifecycle -------------------------------------------------------------------------------

User::User() {
// Calls KeysOf for each listed utility class, so their key strings are already in p_ItemKeys
// before the first count is read or written.
#define PELK_USER_ITEM_KEYS(Class) KeysOf(typeid(Class));
  PELK_UTILITY_KINDS(PELK_USER_ITEM_KEYS)
#undef PELK_USER_ITEM_KEYS
  for (size_t day = 0; day < p_CompletedDailyKeys.size(); ++day)
    p_CompletedDailyKeys[day] = Key(COMPLETED_DAILY, std::to_string(day));
}

// Unlocks one part of each kind at every start. SaveTrolleyConfig stores only unlocked parts, so
// the default parts must be unlocked before they can be saved.
void User::Start() {
  TrolleyConfiguration::UnlockBody("default1");
  TrolleyConfiguration::UnlockWheel("default");
  TrolleyConfiguration::UnlockRear("default");
  TrolleyConfiguration::UnlockAccessory("default");
  RecoverData();
}

void User::Update() {
  if (m_IsInitialized) return;
  // The flag is set before the work, so the block is entered only once. OnApplicationPause also
  // reads it to tell whether the first check has been started.
  m_IsInitialized = true;
  RegisterConsoleEntries();
  if (InterfaceHooks().InitDailyCheck) InterfaceHooks().InitDailyCheck();
}

void User::OnApplicationPause(bool lPaused) {
  UserBase<User>::OnApplicationPause(lPaused);
  // A return from pause before the first Update is skipped, since that Update runs the daily check
  // itself.
  if (lPaused || !m_IsInitialized) return;
  Hooks& hooks = InterfaceHooks();
  if (hooks.InitDailyCheck) hooks.InitDailyCheck();
  if (hooks.IsDailyChallengeOpen && hooks.IsDailyChallengeOpen() && hooks.RefreshDisplay)
    hooks.RefreshDisplay();
}

void User::RegisterConsoleEntries() {
  engine::Ref<User> self(this);
  // Each entry tests its reference when it is chosen, so it does nothing once the reference is
  // empty.
  Skywisp::AddFunction(
      1, "Give Gold (10k)",
      [self] {
        if (self) self->AddGold(10000);
      },
      self);
  Skywisp::AddFunction(
      -1, "Give WoF Token",
      [self] {
        if (self) self->CollectWheelOfFortuneToken();
      },
      self);
}

void User::RecoverData() {
  engine::Log::Info("Ignoring call to RecoverData, this is an iOS feature only.");
}

// ---- Reading helpers -------------------------------------------------------------------------

int32_t User::GetInt(std::string_view lKey) {
  // The preset 0 is the answer when the lookup leaves the value untouched, so counters need no
  // setup before they are first read.
  int32_t value = 0;
  GetSetting(lKey, value);
  return value;
}

bool User::GetFlag(std::string_view lKey) {
  bool value = false;
  GetSetting(lKey, value);
  return value;
}

// Gives a copy of the stored object, since the parsed value ends with the call. An absent key
// answers nothing without a log entry; a text that is not an object answers nothing and is logged.
std::optional<JsonMap> User::ReadObject(std::string_view lKey) {
  std::string text;
  if (!GetSetting(lKey, text)) return std::nullopt;
  JsonValue json;
  // A text that fails to parse leaves json without a map, so it ends in the same message below as
  // valid JSON of another kind.
  try {
    json = WireJson::Parse(text);
  } catch (const std::exception&) {
  }
  if (const JsonMap* map = json.Get<JsonMap>()) return *map;
  Error("The stored '" + std::string(lKey) + "' is not a JSON object and is ignored: " + text);
  return std::nullopt;
}

// ---- Gold and tokens -------------------------------------------------------------------------

int32_t User::CurrentGold() {
  return GetInt(GOLD);
}

void User::AddGold(int32_t lAmount) {
  if (lAmount < 0) {
    Error("AddGold refuses a negative amount: " + std::to_string(lAmount));
    return;
  }
  IncrementSetting(GOLD, lAmount);
}

// Either takes the whole amount or changes nothing. With 100 gold, 100 succeeds and leaves 0,
// while 101 answers false. Negative amounts are refused because subtracting one would add gold.
bool User::TrySpendGold(int32_t lAmount) {
  if (lAmount < 0) {
    Error("TrySpendGold refuses a negative amount: " + std::to_string(lAmount));
    return false;
  }
  const int32_t gold = CurrentGold();
  if (gold < lAmount) return false;
  SetSetting(GOLD, gold - lAmount);
  return true;
}

void User::CollectWitchToken() {
  IncrementSetting(WITCH_HUNT_TOKEN, 1);
}
int32_t User::NumWitchTokens() {
  return GetInt(WITCH_HUNT_TOKEN);
}

// Two counters rise together: WHEEL_TOKEN is the balance that UseWheelOfFortuneToken lowers, and
// WHEEL_TOKEN_TOTAL is the number collected, which spending leaves alone.
void User::CollectWheelOfFortuneToken() {
  IncrementSetting(WHEEL_TOKEN_TOTAL, 1);
  IncrementSetting(WHEEL_TOKEN, 1);
}

void User::UseWheelOfFortuneToken() {
  DecrementSetting(WHEEL_TOKEN, 1);
}
int32_t User::NumWheelOfFortuneTokens() {
  return GetInt(WHEEL_TOKEN);
}
int32_t User::TotalPelkTokensCollected() {
  return GetInt(WHEEL_TOKEN_TOTAL);
}
void User::WonWheelOfFortunePrize() {
  IncrementSetting(WHEEL_PRIZE_TOTAL, 1);
}
int32_t User::WheelOfFortunePrizeTotal() {
  return GetInt(WHEEL_PRIZE_TOTAL);
}
void User::SetJackpotVictory() {
  SetSetting(JACKPOT_WON, int32_t(1));
}

// ---- Daily challenge -------------------------------------------------------------------------

bool User::HasCollectedToken(TokenType lToken) {
  return GetFlag(TokenKey(lToken));
}

bool User::dailyCompleteToday() {
  return GetFlag(HAS_DAILY_KIB) && GetFlag(HAS_DAILY_KAB) && GetFlag(HAS_DAILY_KUB);
}

void User::CollectDailyToken(TokenType lToken) {
  SetSetting(TokenKey(lToken), true);
  // The token just stored counts here, so the method goes on to mark the day and pay once all
  // three flags are set.
  if (!dailyCompleteToday()) return;

  const int32_t day = CurrentDailyIndex();
  SetSetting(Key(COMPLETED_DAILY, std::to_string(day)), true);

  // Days are stored from 0 but prize texts are numbered from 1, so day 0 reads
  // "daily_challenge_prize1".
  const std::string prizeKey = "daily_challenge_prize" + std::to_string(day + 1);
  engine::Ref<LocalisationManager> texts = LocalisationManager::Instance();
  const std::string prizeText = texts ? texts->GetLocalisation(prizeKey) : std::string();
  int32_t prize = 0;
  const char* end = prizeText.data() + prizeText.size();
  auto [stop, error] = std::from_chars(prizeText.data(), end, prize);
  // The whole text must be a number: "500" pays 500, while "500g" or " 500" pays nothing because
  // from_chars stops early or skips no leading space. The day stays marked as completed either
  // way.
  if (prizeText.empty() || error != std::errc() || stop != end) {
    Error("The daily prize '" + prizeKey + "' is not a whole number; nothing is paid: '" +
          prizeText + "'");
  } else {
    AddGold(prize);
  }
  MetricsManager::LogEventWithParameters("Daily Challenge Complete",
                                         {{"Daily Index", std::to_string(day + 1)}}, false);
}

int32_t User::CurrentDailyIndex() {
  return GetInt(CURRENT_DAILY_INDEX);
}

bool User::DidCompleteDaily(int32_t lDayIndex) {
  // A day outside the range reads as the nearest valid one, so -1 answers for day 0.
  const int32_t day = std::clamp(lDayIndex, 0, int32_t(p_CompletedDailyKeys.size()) - 1);
  return GetFlag(p_CompletedDailyKeys[size_t(day)]);
}

// Besides answering the start, this call moves the streak on. With a start on Monday, a call on
// Monday changes nothing, a call during Tuesday moves to the next day of the streak, and a call on
// Thursday begins a new streak because Tuesday was missed.
int64_t User::GetCurrentDailyStartPoint() {
  // Local wall-clock date-times, as stored: midnight and "one day on" are calendar steps on
  // the date, so a daylight change or a zone change cannot shift or skip a day.
  const int64_t now = GetEngine().GetClock().LocalNowTicks();
  const int64_t today = engine::DateOf(now);

  std::string stored;
  if (!GetSetting(CURRENT_DAILY, stored)) {
    SetSetting(CURRENT_DAILY, engine::FormatDateTime(today, DAILY_TIME_FORMAT));
    ResetDaily(true);
    return today;
  }
  const std::optional<int64_t> start = engine::ParseExact(stored, DAILY_TIME_FORMAT);
  if (!start) {
    Error("The stored daily start cannot be read and the streak starts again: '" + stored + "'");
    SetSetting(CURRENT_DAILY, engine::FormatDateTime(today, DAILY_TIME_FORMAT));
    ResetDaily(true);
    return today;
  }

  // The start is cut to its date before the day is added, because ResetDaily stores the current
  // moment instead of midnight. A start at Monday 15:00 still gives Tuesday 00:00.
  const int64_t next = engine::AddDays(engine::DateOf(*start), 1);
  engine::Log::Info("New Calandar based transition calculated: " + engine::LongTimeText(next));
  // At exactly midnight next equals now and the old day still holds.
  if (next >= now) return *start;

  // next is the midnight after the stored day; less than one calendar day past it means that no
  // day was skipped.
  if (engine::AddDays(next, 1) > now) {
    const int32_t day = CurrentDailyIndex() + 1;
    // The index runs from 0 to 4. From 3 it moves to 4 and the completed marks stay; from 4, day
    // becomes 5, so the marks are cleared and the index returns to 0. ResetDaily must come first,
    // because a full reset writes its own start and index, which the two lines below replace.
    ResetDaily(day > 4);
    SetSetting(CURRENT_DAILY_INDEX, day < 5 ? day : 0);
    SetSetting(CURRENT_DAILY, engine::FormatDateTime(next, DAILY_TIME_FORMAT));
  } else {
    ResetDaily(true);
  }
  return *start;
}

// Clears the three tokens of the day and, for a whole streak, also the completed marks, the start
// and the index. The waterfall hook is called in both cases, after the settings are written.
void User::ResetDaily(bool lResetEntireStreak) {
  SetSetting(HAS_DAILY_KIB, false);
  SetSetting(HAS_DAILY_KAB, false);
  SetSetting(HAS_DAILY_KUB, false);
  if (lResetEntireStreak) {
    for (int day = 0; day < 5; ++day) SetSetting(Key(COMPLETED_DAILY, std::to_string(day)), false);
    const int64_t now = GetEngine().GetClock().LocalNowTicks();
    SetSetting(CURRENT_DAILY, engine::FormatDateTime(now, DAILY_TIME_FORMAT));
    SetSetting(CURRENT_DAILY_INDEX, int32_t(0));
  }
  if (InterfaceHooks().ResetWaterfallProgress) InterfaceHooks().ResetWaterfallProgress();
}

// ---- Characters and worlds -------------------------------------------------------------------

bool User::IsCharacterUnlocked(std::string_view lCharacter) {
  // The shared "all" key opens every character, so unlocking "all" needs no write to the single
  // keys.
  return GetFlag(Key(CHARCTER_UNLOCK_PREFIX, lCharacter)) ||
         GetFlag(Key(CHARCTER_UNLOCK_PREFIX, "all"));
}

void User::UnlockCharacter(std::string_view lCharacter) {
  SetSetting(Key(CHARCTER_UNLOCK_PREFIX, lCharacter), true);
}

void User::SetActiveCharacter(const CharacterRewardPackage& lCharacter) {
  const std::string name = lCharacter.Character.value_or("");
  if (name.empty()) {
    Error("SetActiveCharacter was given a package without a character; nothing is stored");
    return;
  }
  // These two names are dropped without a log entry, in any letter case, and the character stored
  // before stays active.
  if (engine::EqualsIgnoringAsciiCase(name, "all") || engine::EqualsIgnoringAsciiCase(name, "new"))
    return;
  SetSetting(CURRENT_CHARACTER, lCharacter.Serialise());
}

// The package answered has a non-empty character name in every case. A profile without the setting
// gets the default quietly, while a stored text that cannot be used is logged first.
User::CharacterRewardPackage User::LoadCurrentCharacter() {
  CharacterRewardPackage package;
  if (!HasSetting(CURRENT_CHARACTER)) {
    package.Character = std::string(DEFAULT_CHARACTER);
    return package;
  }
  if (std::optional<JsonMap> json = ReadObject(CURRENT_CHARACTER)) {
    try {
      package.Deserialise(*json);
    } catch (const std::exception& e) {
      // A failed read may have filled some fields already, so the package is replaced by a fresh
      // one and the check below supplies the default name.
      Error(std::string("The stored character cannot be read: ") + e.what());
      package = CharacterRewardPackage();
    }
  }
  if (package.Character.value_or("").empty()) {
    Error("The stored character names no character; it reads as 'pelk'");
    package.Character = std::string(DEFAULT_CHARACTER);
  }
  return package;
}

// Turns a name, with or without the prefix, into a "char_" key; an empty one stands for the
// current character. "hoshi" becomes "char_hoshi" and then "char_ninja". The older names are
// matched exactly, including letter case.
std::string User::GetSafeCharString(std::string_view lCharString) {
  std::string name;
  if (lCharString.empty()) {
    name = "char_" + LoadCurrentCharacter().Character.value_or("");
  } else {
    name = lCharString.starts_with("char_") ? std::string(lCharString)
                                            : "char_" + std::string(lCharString);
  }
  engine::Log::Info("Get Safe Char String, initial report: " + name);
  static constexpr std::pair<std::string_view, std::string_view> kOlderNames[] = {
      {"char_pirate", "char_capitan"},
      {"char_indiana_troll", "char_indy_pelk"},
      {"char_snoop_troll", "char_snoop"},
      {"char_hoshi", "char_ninja"}};
  for (const auto& [older, current] : kOlderNames) {
    if (name == older) {
      name = current;
      engine::Log::Info("Converting name for consistency to: " + name);
      break;
    }
  }
  // The key becomes a resource path; a separator in it would reach another folder.
  if (name.find_first_of("/\\") != std::string::npos) {
    Error("The character key '" + name + "' holds a path separator; 'char_pelk' is used");
    name = "char_" + std::string(DEFAULT_CHARACTER);
  }
  engine::Log::Info("REsulting safe char string = " + name);
  return name;
}

// An empty name stands for the current character. A name that is passed in is used as it is, so it
// should come without the "char_" prefix.
CharacterEnum User::GetCharacterEnum(std::string_view lCharacter) {
  std::string name(lCharacter);
  if (name.empty()) {
    name = GetSafeCharString("");
    // Removes the five characters of "char_", so "char_ninja" is looked up as "ninja".
    if (name.starts_with("char_")) name.erase(0, 5);
  }
  if (std::optional<CharacterEnum> value = CharacterEnumOf(name)) return *value;
  Error("'" + name + "' is no character; 'pelk' is used");
  return CharacterEnum::pelk;
}

// Answers nothing for an unknown name, which leaves the choice of a default to the caller. The
// first four older names match those in GetSafeCharString without the prefix, so a rename has to
// be made in both tables.
std::optional<CharacterEnum> User::CharacterEnumOf(std::string_view lCharacter) {
  static constexpr std::pair<std::string_view, std::string_view> kOlderNames[] = {
      {"pirate", "capitan"},
      {"indiana_troll", "indy_pelk"},
      {"snoop_troll", "snoop"},
      {"hoshi", "ninja"},
      {"new", "new_char"}};
  for (const auto& [older, current] : kOlderNames)
    if (lCharacter == older) return engine::ParseEnum<CharacterEnum>(current);
  return engine::ParseEnum<CharacterEnum>(lCharacter);
}

bool User::IsWorldUnlocked(WorldsEnum lWorld) {
  return GetFlag(Key(WORLD_UNLOCK_PREFIX, engine::EnumName(lWorld))) ||
         GetFlag(Key(WORLD_UNLOCK_PREFIX, "all"));
}

void User::UnlockWorld(WorldsEnum lWorld) {
  SetSetting(Key(WORLD_UNLOCK_PREFIX, engine::EnumName(lWorld)), true);
  // Unlocking all worlds pays back the gold logged for single ones. Refund empties that amount, so
  // unlocking again pays only what was logged since.
  if (lWorld == WorldsEnum::all) RefundGoldFromWorldsPurchase();
}

// ---- Upgrades, utilities and one-off items ---------------------------------------------------

void User::SetUpgrade(const LeveledUpgrade* lUpgrade) {
  if (!lUpgrade) return;
  // The type is taken from the object and not from the pointer, so each derived upgrade is stored
  // under its own class name.
  const std::string name = BareClassName(typeid(*lUpgrade));
  if (name.empty()) {
    Error("SetUpgrade was given an upgrade of an unknown class; nothing is stored");
    return;
  }
  SetSetting(name, lUpgrade->Serialise());
}

void User::SetUpgradeMaxedOut(std::string_view lName) {
  SetSetting(Key(UPGRADE_MAXED_PREFIX, lName), true);
}

bool User::UpgradeIsMaxedOut(std::string_view lName) {
  // The presence of the key is what counts here, not its value, so storing false under it would
  // still read as maxed out.
  return HasSetting(Key(UPGRADE_MAXED_PREFIX, lName)) || HasUnlockedAllUpgrades();
}

void User::UnlockAllUpgrades() {
  SetSetting(ALL_UPGRADES_UNLOCKED, true);
}
bool User::HasUnlockedAllUpgrades() {
  return GetFlag(ALL_UPGRADES_UNLOCKED);
}

int32_t User::GetUtilityCountNamed(std::string_view lName) {
  return GetInt(Key(UTILITY_COUNT_PREFIX, lName));
}

// Builds the two keys of a class on the first request and answers the kept pair afterwards, which
// saves joining strings at each count lookup.
const User::ItemKeys& User::KeysOf(const std::type_info& lType) {
  auto it = p_ItemKeys.find(std::type_index(lType));
  if (it == p_ItemKeys.end()) {
    const std::string name = BareClassName(lType);
    it = p_ItemKeys
             .emplace(std::type_index(lType),
                      ItemKeys{Key(UTILITY_COUNT_PREFIX, name), Key(ONE_OFF_PREFIX, name)})
             .first;
  }
  return it->second;
}

int32_t User::GetUtilityCount(const std::type_info& lUtilityType) {
  return GetInt(KeysOf(lUtilityType).utilityCount);
}

void User::UtilityPurchased(const GenericUpgradesItem* lUtility) {
  if (!lUtility) return;
  // The fraction is dropped before the check, so a value of 2.9 adds 2 and a value of 0.5 adds
  // nothing.
  const int32_t amount = TruncatedInt(lUtility->Value);
  if (amount <= 0) return;
  IncrementSetting(KeysOf(typeid(*lUtility)).utilityCount, amount);
}

void User::UtilityUsed(const std::type_info& lUtilityType) {
  DecrementSetting(KeysOf(lUtilityType).utilityCount, 1);
}

void User::UtilityUsed(const GenericUpgradesItem* lUtility) {
  if (lUtility) UtilityUsed(typeid(*lUtility));
}

void User::RecordOneTimePurchase(const GenericUpgradesItem* lUtility) {
  if (lUtility) SetSetting(KeysOf(typeid(*lUtility)).oneOff, true);
}

bool User::HasOneTimePurchase(const std::type_info& lUtilityType) {
  return GetFlag(KeysOf(lUtilityType).oneOff);
}

// A null item reads as not purchased, in line with RecordOneTimePurchase, which stores nothing for
// one.
bool User::HasOneTimePurchase(const GenericUpgradesItem* lUtility) {
  return lUtility && HasOneTimePurchase(typeid(*lUtility));
}

bool User::HasMysteryBoxUnlocked() {
  // The unlock of all upgrades includes the mystery box, so its own purchase flag may be unset
  // while this answers true.
  return HasOneTimePurchase<MysteryBox>() || HasUnlockedAllUpgrades();
}
bool User::HasHolyGrail() {
  return HasOneTimePurchase<HolyGrailRewardPackage>();
}
bool User::HasPhilosophersStone() {
  return HasOneTimePurchase<PhilosophersStoneRewardPackage>();
}

// ---- Refundable gold -------------------------------------------------------------------------

void User::LogMoneyForUpgradeRefund(int32_t lAmount) {
  // Adds to an amount that RefundGoldFromUpgradePurchase later pays out. Worlds and characters
  // have their own keys, so refunding one kind leaves the other two as they are.
  IncrementSetting(UPGRADE_REFUNDABLE, lAmount);
}
void User::LogMoneyForWorldsRefund(int32_t lAmount) {
  IncrementSetting(WORLDS_REFUNDABLE, lAmount);
}
void User::LogMoneyForCharactersRefund(int32_t lAmount) {
  IncrementSetting(CHARACTERS_REFUNDABLE, lAmount);
}

// Moves the whole logged amount into the gold and empties it. With 200 gold and 300 logged, the
// gold becomes 500 and a second call adds 0. The amount must be read before it is set to 0.
void User::Refund(std::string_view lKey) {
  IncrementSetting(GOLD, GetInt(lKey));
  SetSetting(lKey, int32_t(0));
}

void User::RefundGoldFromUpgradePurchase() {
  Refund(UPGRADE_REFUNDABLE);
}
void User::RefundGoldFromWorldsPurchase() {
  Refund(WORLDS_REFUNDABLE);
}
void User::RefundGoldFromCharactersPurchase() {
  Refund(CHARACTERS_REFUNDABLE);
}
int32_t User::GetRefundableUpgradeAmount() {
  return GetInt(UPGRADE_REFUNDABLE);
}
int32_t User::GetRefundableWorldsAmount() {
  return GetInt(WORLDS_REFUNDABLE);
}
int32_t User::GetRefundableCharactersAmount() {
  return GetInt(CHARACTERS_REFUNDABLE);
}

// ---- Trolley configuration -------------------------------------------------------------------

void User::SaveTrolleyConfig(const TrolleyConfiguration& lConfig) {
  // Each part is checked by itself: a locked one is skipped and its earlier stored choice stays,
  // while the other parts are still saved.
  if (TrolleyConfiguration::IsBodyUnlocked(lConfig.Body()))
    SetSetting(CURRENT_TROLLEY_BODY, lConfig.Body());
  if (TrolleyConfiguration::IsWheelUnlocked(lConfig.Wheels()))
    SetSetting(CURRENT_TROLLEY_WHEELS, lConfig.Wheels());
  if (TrolleyConfiguration::IsRearUnlocked(lConfig.Rear()))
    SetSetting(CURRENT_TROLLEY_REAR, lConfig.Rear());
  if (TrolleyConfiguration::IsAccessoryUnlocked(lConfig.Accessory()))
    SetSetting(CURRENT_TROLLEY_ACCESSORY, lConfig.Accessory());
}

TrolleyConfiguration User::LoadTrolleyConfig() {
  // Starts from the default configuration, so a part that was never stored keeps its default.
  TrolleyConfiguration config = TrolleyConfiguration::Default();
  std::string part;
  if (GetSetting(CURRENT_TROLLEY_BODY, part)) config.Body(part);
  if (GetSetting(CURRENT_TROLLEY_WHEELS, part)) config.Wheels(part);
  if (GetSetting(CURRENT_TROLLEY_REAR, part)) config.Rear(part);
  if (GetSetting(CURRENT_TROLLEY_ACCESSORY, part)) config.Accessory(part);
  return config;
}

// An absent list is empty without a log entry, while a text that is not a JSON list is logged and
// also reads as empty.
std::vector<std::string> User::GetTrolleyUnlockList(std::string_view lPartKey) {
  std::vector<std::string> ids;
  std::string text;
  if (!GetSetting(lPartKey, text)) return ids;
  JsonValue json;
  try {
    json = WireJson::Parse(text);
  } catch (const std::exception&) {
  }
  const JsonList* list = json.Get<JsonList>();
  if (!list) {
    Error("The stored '" + std::string(lPartKey) + "' is not a list and reads as empty: " + text);
    return ids;
  }
  // Elements that are not strings are skipped, so one odd entry does not lose the other ids.
  for (const JsonValue& element : *list)
    if (const std::string* id = element.Get<std::string>()) ids.push_back(*id);
  return ids;
}

// ---- Run statistics --------------------------------------------------------------------------

void User::SetRunDistance(int32_t lValue) {
  const Hooks& hooks = InterfaceHooks();
  // Without the hook the two-wheel distance is stored as 0.
  SetRunDistance(lValue, hooks.TwoWheelDistance ? hooks.TwoWheelDistance() : 0.0f);
}

void User::SetRunDistance(int32_t lValue, float lTwoWheelDist) {
  // Matching the record counts too, so a second run of 1200 posts 1200 to the leaderboard again.
  if (lValue >= FurthestDistance()) {
    SetSetting(DISTANCE_HIGHEST, lValue);
    if (engine::Ref<DAchievementManager> achievements = DAchievementManager::Instance())
      achievements->PostLeaderboardScore(lValue);
  }
  SetSetting(CURRENT_RUN_DISTANCE, lValue);
  SetSetting(TWO_WHEEL_DISTANCE, lTwoWheelDist);
  IncrementSetting(DISTANCE_TOTAL, lValue);
}

// One amount feeds three settings: the gold of the current run is replaced, while the lifetime
// total and the spendable balance grow. Spending lowers only the balance.
void User::SetRunGold(int32_t lValue) {
  SetSetting(CURRENT_RUN_GOLD, lValue);
  IncrementSetting(GOLD_COLLECTED_TOTAL, lValue);
  AddGold(lValue);
}

void User::AddRunTime(float lTime) {
  // Only whole units are added, and the rest is lost at each call: two runs of 59.9 add 118, not
  // 119.
  IncrementSetting(TIME_PLAYED, TruncatedInt(std::floor(double(lTime))));
}

// Each call adds to the lifetime totals and pays the gold, so it must be made once for a finished
// run.
void User::RecordRun(int32_t lDistance, int32_t lGold, float lPlayTime) {
  SetRunGold(lGold);
  SetRunDistance(lDistance);
  AddRunTime(lPlayTime);
}

int32_t User::FurthestDistance() {
  return GetInt(DISTANCE_HIGHEST);
}
int32_t User::DistanceTotal() {
  return GetInt(DISTANCE_TOTAL);
}
int32_t User::TotalGoldCollected() {
  return GetInt(GOLD_COLLECTED_TOTAL);
}
int32_t User::PlayTime() {
  return GetInt(TIME_PLAYED);
}

float User::NoDamageDistance() {
  float value = 0;
  GetSetting(NO_DAMAGE_DISTANCE, value);
  return value;
}

void User::NoDamageDistance(float lValue) {
  // Keeps the best value: a distance that is equal or shorter leaves the setting alone.
  if (lValue > NoDamageDistance()) SetSetting(NO_DAMAGE_DISTANCE, lValue);
}

bool User::TutorialHelmetCollected() {
  return GetFlag(PICKED_UP_TUTORIAL_HELMET);
}
void User::TutorialHelmetCollected(bool lValue) {
  SetSetting(PICKED_UP_TUTORIAL_HELMET, lValue);
}
void User::PickedUpRocket() {
  IncrementSetting(TOTAL_ROCKETS_COLLECTED, 1);
}
int32_t User::RocketsCollected() {
  return GetInt(TOTAL_ROCKETS_COLLECTED);
}
void User::IncreaseRunOutOfEnergyCount() {
  IncrementSetting(ENERGY_EMPTY_TOTAL, 1);
}
int32_t User::TotalTimeRunOutOfEnergry() {
  return GetInt(ENERGY_EMPTY_TOTAL);
}

namespace {
// Trains and mamoths share one counter. A type without a counter gives an empty key, which both
// callers test before they use it.
std::string_view DeathKey(DeathType type) {
  switch (type) {
    case DeathType::obstacle:
      return User::DEATHS_BY_OBSTACLE;
    case DeathType::train:
    case DeathType::mamoth:
      return User::DEATHS_BY_TRAIN;
    case DeathType::wall:
      return User::DEATHS_BY_WALL;
    case DeathType::dynomite:
      return User::DEATHS_BY_DYNAMITE;
    default:
      return {};
  }
}
}  // namespace

void User::LogDeath(DeathType lType) {
  // A type without its own counter still raises the total, so the counters by type can add up to
  // less than GetTotalDeaths.
  if (std::string_view key = DeathKey(lType); !key.empty()) IncrementSetting(key, 1);
  IncrementSetting(DEATHS_TOTAL, 1);
}

int32_t User::GetTotalDeaths() {
  return GetInt(DEATHS_TOTAL);
}

// Asking for train or mamoth gives the same combined number; a type without a counter gives 0.
int32_t User::GetDeathsOfType(DeathType lType) {
  std::string_view key = DeathKey(lType);
  return key.empty() ? 0 : GetInt(key);
}
