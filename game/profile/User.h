#pragma once
// The player's profile: the one scene singleton over the typed profile store. It owns every
// persistent value of the player and is the only way to change gold, tokens, unlocks,
// upgrades, utility counts and run statistics. It also runs the daily challenge's day change.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "game/GameEnums.h"
#include "game/profile/UserBase.h"
#include "game/profile/store/StoreItems.h"

class TrolleyConfiguration;

class User : public UserBase<User> {
 public:
  using CharacterRewardPackage = DuskNetClient::PelkCartRally::StoreItems::CharacterRewardPackage;
  using GenericUpgradesItem = DuskNetClient::PelkCartRally::StoreItems::GenericUpgradesItem;
  using LeveledUpgrade = DuskNetClient::PelkCartRally::StoreItems::LeveledUpgrade;

  // What the profile calls in the interface and the run. The part of the game that answers
  // each one installs it; an unset one does nothing (or answers its default).
  struct Hooks {
    std::function<void()> InitDailyCheck;          // DailyChallenge.InitDailyCheck
    std::function<bool()> IsDailyChallengeOpen;    // the UI root exists and the panel is open
    std::function<void()> RefreshDisplay;          // the daily panel's RefreshDisplay
    std::function<void()> ResetWaterfallProgress;  // WaterfallMenu.ResetWaterfallProgress
    std::function<float()> TwoWheelDistance;       // PlayerController.TwoWheelDistance
  };
  // Class-wide; cleared by every engine.
  static Hooks& InterfaceHooks();

  static constexpr std::string_view GOLD = "Gold";
  static constexpr std::string_view HAS_DAILY_KIB = "CollectedDailyKib";
  static constexpr std::string_view HAS_DAILY_KAB = "CollectedDailyKab";
  static constexpr std::string_view HAS_DAILY_KUB = "CollectedDailyKub";
  static constexpr std::string_view COMPLETED_DAILY = "DidCompleteDaily_";
  static constexpr std::string_view CURRENT_DAILY_INDEX = "DailyIndex";
  static constexpr std::string_view CURRENT_DAILY = "CurrentDailyStart";
  static constexpr std::string_view DAILY_TIME_FORMAT = "dd/MM/yyyy HH:mm:ss";
  static constexpr std::string_view WITCH_HUNT_TOKEN = "WitchHuntToken";
  static constexpr std::string_view WHEEL_TOKEN = "WheelOfFortuneToken";
  static constexpr std::string_view WHEEL_TOKEN_TOTAL = "WheelOfFortuneTokenTotal";
  static constexpr std::string_view WHEEL_PRIZE_TOTAL = "WheelOfFortunePrizesTotal";
  static constexpr std::string_view JACKPOT_WON = "won_jackpot";
  static constexpr std::string_view ENERGY_EMPTY_TOTAL = "RunOutOfEnergyTotal";
  static constexpr std::string_view TOTAL_ROCKETS_COLLECTED = "RocketPickupTotal";
  static constexpr std::string_view PICKED_UP_TUTORIAL_HELMET = "PickedUpTutorialHelmet";
  static constexpr std::string_view CURRENT_RUN_DISTANCE = "distance";
  static constexpr std::string_view DISTANCE_TOTAL = "distance_total";
  static constexpr std::string_view DISTANCE_HIGHEST = "distance_highest";
  static constexpr std::string_view CURRENT_RUN_GOLD = "coins_collected";
  static constexpr std::string_view GOLD_COLLECTED_TOTAL = "coins_collected_total";
  static constexpr std::string_view TWO_WHEEL_DISTANCE = "two_wheels_distance";
  static constexpr std::string_view NO_DAMAGE_DISTANCE = "no_damage_distance";
  static constexpr std::string_view TIME_PLAYED = "TotalSecondsPlayed";
  static constexpr std::string_view ALL_UPGRADES_UNLOCKED = "UnlockedAllUpgrades";
  static constexpr std::string_view UPGRADE_MAXED_PREFIX = "UpgradeMaxed_";
  static constexpr std::string_view CHARCTER_UNLOCK_PREFIX = "UnlockedCharacter_";
  static constexpr std::string_view WORLD_UNLOCK_PREFIX = "UnlockedWorld_";
  static constexpr std::string_view CURRENT_CHARACTER = "ActiveCharacter";
  static constexpr std::string_view CURRENT_TROLLEY_BODY = "ActiveTrolleyBody";
  static constexpr std::string_view CURRENT_TROLLEY_WHEELS = "ActiveTrolleyWheels";
  static constexpr std::string_view CURRENT_TROLLEY_REAR = "ActiveTrolleyRear";
  static constexpr std::string_view CURRENT_TROLLEY_ACCESSORY = "ActiveTrolleyAccessory";
  static constexpr std::string_view TROLLEY_BODY_UNLOCKS = "TrolleyBodyUnlocks";
  static constexpr std::string_view TROLLEY_WHEELS_UNLOCKS = "TrolleyWheelsUnlocks";
  static constexpr std::string_view TROLLEY_REAR_UNLOCKS = "TrolleyRearUnlocks";
  static constexpr std::string_view TROLLEY_ACCESSORY_UNLOCKS = "TrolleyAccessoryUnlocks";
  static constexpr std::string_view UPGRADE_REFUNDABLE = "RefundableUpgradeGold";
  static constexpr std::string_view WORLDS_REFUNDABLE = "RefundableWorldsGold";
  static constexpr std::string_view CHARACTERS_REFUNDABLE = "RefundableCharactersGold";
  static constexpr std::string_view UTILITY_COUNT_PREFIX = "Utility_Count_";
  static constexpr std::string_view ONE_OFF_PREFIX = "OneOff_";
  static constexpr std::string_view DEATHS_TOTAL = "DeathsTotal";
  static constexpr std::string_view DEATHS_BY_OBSTACLE = "DeathsByObstacle";
  static constexpr std::string_view DEATHS_BY_TRAIN = "DeathsByTrain";
  static constexpr std::string_view DEATHS_BY_WALL = "DeathsByWall";
  static constexpr std::string_view DEATHS_BY_DYNAMITE = "DeathsByDynamite";
  static constexpr std::string_view MUSIC_VOLUME_KEY = "MusicVolume";
  static constexpr std::string_view SFX_VOLUME_KEY = "SFXVolume";
  static constexpr std::string_view TUTORIAL_KEY = "ShowTutorial";
  static constexpr std::string_view REACHED_ELDORADO = "reached_eldorado";
  static constexpr std::string_view ENEMIES_RAMMED = "enemies_rammed";

  // The default character, and the model key used when a stored one cannot be used.
  static constexpr std::string_view DEFAULT_CHARACTER = "pelk";

  // Builds the store keys the run asks for, so that its checks build no strings.
  User();
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool lPaused) override;

  // Gold and tokens.
  int32_t CurrentGold();
  void AddGold(int32_t lAmount);
  bool TrySpendGold(int32_t lAmount);
  void CollectWitchToken();
  int32_t NumWitchTokens();
  void CollectWheelOfFortuneToken();
  void UseWheelOfFortuneToken();
  int32_t NumWheelOfFortuneTokens();
  int32_t TotalPelkTokensCollected();
  void WonWheelOfFortunePrize();
  int32_t WheelOfFortunePrizeTotal();
  void SetJackpotVictory();

  // Daily challenge. Date-times are local wall-clock ticks (engine/core/DateTime.h).
  bool HasCollectedToken(TokenType lToken);
  bool dailyCompleteToday();
  void CollectDailyToken(TokenType lToken);
  int32_t CurrentDailyIndex();
  bool DidCompleteDaily(int32_t lDayIndex);
  int64_t GetCurrentDailyStartPoint();
  void ResetDaily(bool lResetEntireStreak);
  bool UsingCarIcons() const { return true; }

  // Characters and worlds.
  bool IsCharacterUnlocked(std::string_view lCharacter);
  void UnlockCharacter(std::string_view lCharacter);
  void SetActiveCharacter(const CharacterRewardPackage& lCharacter);
  CharacterRewardPackage LoadCurrentCharacter();
  std::string GetSafeCharString(std::string_view lCharString);
  CharacterEnum GetCharacterEnum(std::string_view lCharacter);
  // The value of a character name, older names mapped ("snoop_troll" is snoop); nothing for a
  // name that is no character.
  static std::optional<CharacterEnum> CharacterEnumOf(std::string_view lCharacter);
  bool IsWorldUnlocked(WorldsEnum lWorld);
  bool IsWorldUnlocked(std::string_view /*lWorld*/) const { return true; }
  void UnlockWorld(WorldsEnum lWorld);

  // Upgrades, utilities and one-off items.
  template <class T>
  std::shared_ptr<T> GetCurrentUpgrade();
  void SetUpgrade(const LeveledUpgrade* lUpgrade);
  void SetUpgradeMaxedOut(std::string_view lName);
  bool UpgradeIsMaxedOut(std::string_view lName);
  void UnlockAllUpgrades();
  bool HasUnlockedAllUpgrades();
  template <class T>
  int32_t GetUtilityCount() {
    return GetUtilityCount(typeid(T));
  }
  int32_t GetUtilityCount(const std::type_info& lUtilityType);
  void UtilityPurchased(const GenericUpgradesItem* lUtility);
  template <class T>
  void UtilityUsed() {
    UtilityUsed(typeid(T));
  }
  void UtilityUsed(const GenericUpgradesItem* lUtility);
  void RecordOneTimePurchase(const GenericUpgradesItem* lUtility);
  template <class T>
  bool HasOneTimePurchase() {
    return HasOneTimePurchase(typeid(T));
  }
  bool HasOneTimePurchase(const GenericUpgradesItem* lUtility);
  bool HasMysteryBoxUnlocked();
  bool HasHolyGrail();
  bool HasPhilosophersStone();

  // Refundable gold.
  void LogMoneyForUpgradeRefund(int32_t lAmount);
  void LogMoneyForWorldsRefund(int32_t lAmount);
  void LogMoneyForCharactersRefund(int32_t lAmount);
  void RefundGoldFromUpgradePurchase();
  void RefundGoldFromWorldsPurchase();
  void RefundGoldFromCharactersPurchase();
  int32_t GetRefundableUpgradeAmount();
  int32_t GetRefundableWorldsAmount();
  int32_t GetRefundableCharactersAmount();

  // Trolley configuration.
  void SaveTrolleyConfig(const TrolleyConfiguration& lConfig);
  TrolleyConfiguration LoadTrolleyConfig();
  std::vector<std::string> GetTrolleyUnlockList(std::string_view lPartKey);

  // Run statistics.
  void SetRunDistance(int32_t lValue);
  void SetRunDistance(int32_t lValue, float lTwoWheelDist);
  void SetRunGold(int32_t lValue);
  void AddRunTime(float lTime);
  // The run end's record: the coins are banked first, so that nothing later in the run end
  // can lose them; then the distance and the play time.
  void RecordRun(int32_t lDistance, int32_t lGold, float lPlayTime);
  int32_t FurthestDistance();
  int32_t DistanceTotal();
  int32_t TotalGoldCollected();
  int32_t PlayTime();
  float NoDamageDistance();
  void NoDamageDistance(float lValue);
  bool TutorialHelmetCollected();
  void TutorialHelmetCollected(bool lValue);
  void PickedUpRocket();
  int32_t RocketsCollected();
  void IncreaseRunOutOfEnergyCount();
  int32_t TotalTimeRunOutOfEnergry();
  void LogDeath(DeathType lType);
  int32_t GetTotalDeaths();
  int32_t GetDeathsOfType(DeathType lType);

  void RecoverData();

  bool m_IsInitialized = false;

 private:
  // The store keys of one store item class, built the first time the class is asked for,
  // so that the run's checks (the holy grail every driving frame) build no strings.
  struct ItemKeys {
    std::string utilityCount;
    std::string oneOff;
  };
  const ItemKeys& KeysOf(const std::type_info& lType);
  // The keys of the six daily challenges' completion flags, built once.
  std::array<std::string, 6> p_CompletedDailyKeys;

  int32_t GetInt(std::string_view lKey);
  bool GetFlag(std::string_view lKey);
  void Refund(std::string_view lKey);
  int32_t GetUtilityCountNamed(std::string_view lName);
  void UtilityUsed(const std::type_info& lUtilityType);
  bool HasOneTimePurchase(const std::type_info& lUtilityType);
  std::optional<JsonMap> ReadObject(std::string_view lKey);
  void RegisterConsoleEntries();

  std::unordered_map<std::type_index, ItemKeys> p_ItemKeys;
};

template <class T>
std::shared_ptr<T> User::GetCurrentUpgrade() {
  std::optional<JsonMap> lJson = ReadObject(T::CLASS_NAME);
  if (!lJson) return nullptr;
  auto lUpgrade = std::make_shared<T>();
  try {
    lUpgrade->Deserialise(*lJson);
  } catch (const std::exception& e) {
    engine::Log::Error("[User] The stored " + std::string(T::CLASS_NAME) +
                       " cannot be read: " + e.what());
    return nullptr;
  }
  return lUpgrade;
}
