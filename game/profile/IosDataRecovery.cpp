/*
 * Carries progress saved by the old edition into the current profile. RecoverData reads the save
 * file, device settings and progress file into a DataPack, changing old names to the profile's
 * spelling on the way; ApplyRecoveredData then writes from that pack to the user and the trolley
 * configuration. Reading does not touch the profile, and malformed numbers raise RecoveryError, so
 * no pack filled halfway comes back. A missing or too short save file gives a pack left at its
 * defaults.
 */
#include "game/profile/IosDataRecovery.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/content/Enum.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/io/Xml.h"
#include "game/profile/User.h"
#include "game/profile/store/StoreFrontManager.h"
#include "game/profile/trolley/TrolleyConfiguration.h"

namespace {

using DataPack = IosDataRecovery::DataPack;
using NamedCounts = IosDataRecovery::NamedCounts;

// ---- Text ----------------------------------------------------------------------------------

std::string_view Trimmed(std::string_view lText) {
  // Returns a view into the argument, so the text behind it must outlive the result. Text made of
  // blanks alone gives an empty view, which both number parsers reject.
  constexpr std::string_view kBlanks = " \t";
  const size_t lStart = lText.find_first_not_of(kBlanks);
  if (lStart == std::string_view::npos) return {};
  const size_t lEnd = lText.find_last_not_of(kBlanks);
  return lText.substr(lStart, lEnd - lStart + 1);
}

// CRLF, CR and LF ends; a final end adds no empty line; a UTF-8 BOM is dropped.
std::vector<std::string> SplitLines(std::string_view lText) {
  if (lText.starts_with("\xEF\xBB\xBF")) lText.remove_prefix(3);
  std::vector<std::string> lLines;
  size_t lStart = 0;
  while (lStart < lText.size()) {
    size_t lEnd = lText.find_first_of("\r\n", lStart);
    if (lEnd == std::string_view::npos) lEnd = lText.size();
    lLines.emplace_back(lText.substr(lStart, lEnd - lStart));
    // A CRLF pair is stepped over as one end. Taken as two, it would add an empty line between
    // lines, and RecoverData finds its values by line index.
    if (lEnd < lText.size() && lText[lEnd] == '\r' && lEnd + 1 < lText.size() &&
        lText[lEnd + 1] == '\n')
      ++lEnd;
    // For "a\n" this moves to 2, which is the size, so the loop stops there.
    lStart = lEnd + 1;
  }
  return lLines;
}

// An optional sign and decimal digits with blanks around them, inside 32 bits.
int32_t ParseInt(std::string_view lText, std::string_view lWhat, bool lNonNegative) {
  std::string_view lDigits = Trimmed(lText);
  bool lNegative = false;
  // The sign is taken by hand because from_chars refuses a leading '+'.
  if (!lDigits.empty() && (lDigits[0] == '+' || lDigits[0] == '-')) {
    lNegative = lDigits[0] == '-';
    lDigits.remove_prefix(1);
  }
  // Wider than the result, so that 2147483648 can be read before it is negated to the lowest
  // 32-bit value. Digits beyond 64 bits fail as a format error, not as a range error.
  int64_t lValue = 0;
  const char* lEnd = lDigits.data() + lDigits.size();
  auto [lPtr, lErr] = std::from_chars(lDigits.data(), lEnd, lValue);
  // from_chars would itself accept a minus, so the first character must be a digit; otherwise
  // "+-5" would pass as -5.
  const bool lDigitsOnly = !lDigits.empty() && std::isdigit(static_cast<unsigned char>(lDigits[0]));
  if (!lDigitsOnly || lErr != std::errc() || lPtr != lEnd)
    throw RecoveryError("Input string was not in a correct format: " + std::string(lWhat) +
                        " = \"" + std::string(lText) + "\"");
  if (lNegative) lValue = -lValue;
  if (lValue < INT32_MIN || lValue > INT32_MAX)
    throw RecoveryError("Value was either too large or too small for an Int32: " +
                        std::string(lWhat) + " = \"" + std::string(lText) + "\"");
  // "-0" passes, since the test is on the value and not on the sign.
  if (lNonNegative && lValue < 0)
    throw RecoveryError("A negative value is not accepted: " + std::string(lWhat) + " = \"" +
                        std::string(lText) + "\"");
  return int32_t(lValue);
}

// A decimal number with '.' as the point, whatever the locale.
float ParseFloat(std::string_view lText, std::string_view lWhat) {
  std::string_view lNumber = Trimmed(lText);
  if (lNumber.starts_with('+')) lNumber.remove_prefix(1);
  float lValue = 0;
  const char* lEnd = lNumber.data() + lNumber.size();
  // The fixed format stops at an exponent, so "1e5" leaves lPtr before the end and is rejected.
  auto [lPtr, lErr] = std::from_chars(lNumber.data(), lEnd, lValue, std::chars_format::fixed);
  if (lNumber.empty() || lErr != std::errc() || lPtr != lEnd)
    throw RecoveryError("Input string was not in a correct format: " + std::string(lWhat) +
                        " = \"" + std::string(lText) + "\"");
  return lValue;
}

// Keeps entries in the order they are read, so the duplicate check scans the list. Keys are
// compared after renaming, which means two different names can collide: "rocket" and "StartRocket"
// both give the same power-up key. The error ends the whole recovery, as RecoverData does not
// catch it.
void AddOnce(NamedCounts& lCounts, std::string lKey, int32_t lValue, std::string_view lWhat) {
  for (const auto& [lName, lOld] : lCounts)
    if (lName == lKey)
      throw RecoveryError(
          "An item with the same key has already been added: " + std::string(lWhat) + " " + lKey);
  lCounts.emplace_back(std::move(lKey), lValue);
}

std::string WithoutPrefix(std::string_view lName, std::string_view lPrefix) {
  // A name without the prefix comes back whole: "accessory_hat" gives "hat", but a bare
  // "accessory" stays "accessory".
  if (lName.starts_with(lPrefix)) lName.remove_prefix(lPrefix.size());
  return std::string(lName);
}

// ---- Tables of the old edition ---------------------------------------------------------------

constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kCounterRenames{{
    {"longest_run_distance", User::DISTANCE_HIGHEST},
    {"rockets_collected", User::TOTAL_ROCKETS_COLLECTED},
    {"tokens_collected", User::WHEEL_TOKEN_TOTAL},
    {"coins_collected", User::GOLD_COLLECTED_TOTAL},
    {"deaths", User::DEATHS_TOTAL},
    {"death_by_dynamite", User::DEATHS_BY_DYNAMITE},
    {"death_by_train", User::DEATHS_BY_TRAIN},
    {"death_by_wall_hits", User::DEATHS_BY_WALL},
    {"death_by_obstacles", User::DEATHS_BY_OBSTACLE},
    {"prizes_won", User::WHEEL_PRIZE_TOTAL},
    {"witch_hunt_count", User::WITCH_HUNT_TOKEN},
    {"out_of_energy_count", User::ENERGY_EMPTY_TOTAL},
    {"time_spent", User::TIME_PLAYED},
}};

// Old name to the class name used in the utility count key. A name not listed is used unchanged by
// Classify, so a new entry here changes the key under which its count is stored.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kPowerupClasses{{
    {"helmet", "Helmet"},
    {"battery", "Battery"},
    {"trollcopter", "TrollCopter"},
    {"rocket", "StartRocket"},
    {"super_rocket", "SuperStartRocket"},
    {"mctrollt1", "McTrollT1"},
}};

// The profile's own keys; a name ending in '_' stands for its whole family.
constexpr std::string_view kProfileKeys[] = {User::GOLD,
                                             User::HAS_DAILY_KIB,
                                             User::HAS_DAILY_KAB,
                                             User::HAS_DAILY_KUB,
                                             User::COMPLETED_DAILY,
                                             User::CURRENT_DAILY_INDEX,
                                             User::CURRENT_DAILY,
                                             User::WITCH_HUNT_TOKEN,
                                             User::WHEEL_TOKEN,
                                             User::WHEEL_TOKEN_TOTAL,
                                             User::WHEEL_PRIZE_TOTAL,
                                             User::JACKPOT_WON,
                                             User::ENERGY_EMPTY_TOTAL,
                                             User::TOTAL_ROCKETS_COLLECTED,
                                             User::PICKED_UP_TUTORIAL_HELMET,
                                             User::CURRENT_RUN_DISTANCE,
                                             User::DISTANCE_TOTAL,
                                             User::DISTANCE_HIGHEST,
                                             User::CURRENT_RUN_GOLD,
                                             User::GOLD_COLLECTED_TOTAL,
                                             User::TWO_WHEEL_DISTANCE,
                                             User::NO_DAMAGE_DISTANCE,
                                             User::TIME_PLAYED,
                                             User::ALL_UPGRADES_UNLOCKED,
                                             User::UPGRADE_MAXED_PREFIX,
                                             User::CHARCTER_UNLOCK_PREFIX,
                                             User::WORLD_UNLOCK_PREFIX,
                                             User::CURRENT_CHARACTER,
                                             User::CURRENT_TROLLEY_BODY,
                                             User::CURRENT_TROLLEY_WHEELS,
                                             User::CURRENT_TROLLEY_REAR,
                                             User::CURRENT_TROLLEY_ACCESSORY,
                                             User::TROLLEY_BODY_UNLOCKS,
                                             User::TROLLEY_WHEELS_UNLOCKS,
                                             User::TROLLEY_REAR_UNLOCKS,
                                             User::TROLLEY_ACCESSORY_UNLOCKS,
                                             User::UPGRADE_REFUNDABLE,
                                             User::WORLDS_REFUNDABLE,
                                             User::CHARACTERS_REFUNDABLE,
                                             User::UTILITY_COUNT_PREFIX,
                                             User::ONE_OFF_PREFIX,
                                             User::DEATHS_TOTAL,
                                             User::DEATHS_BY_OBSTACLE,
                                             User::DEATHS_BY_TRAIN,
                                             User::DEATHS_BY_WALL,
                                             User::DEATHS_BY_DYNAMITE,
                                             User::MUSIC_VOLUME_KEY,
                                             User::SFX_VOLUME_KEY,
                                             User::TUTORIAL_KEY,
                                             User::REACHED_ELDORADO,
                                             User::ENEMIES_RAMMED,
#define PELK_UPGRADE_KEY(Class) #Class,
                                             PELK_LEVELED_UPGRADE_KINDS(PELK_UPGRADE_KEY)
#undef PELK_UPGRADE_KEY
};

// A counter may write one of the renamed keys, or a name the profile does not use.
bool CounterKeyAllowed(std::string_view lKey) {
  // Tested first because renamed keys such as DISTANCE_HIGHEST also stand in kProfileKeys, and the
  // loop below would refuse them.
  for (const auto& [lOld, lNew] : kCounterRenames)
    if (lKey == lNew) return true;
  for (std::string_view lProfileKey : kProfileKeys) {
    if (lKey == lProfileKey) return false;
    // The family rule applies just to names ending in '_'; the others block an exact match, so a
    // counter that merely begins like a plain key is still allowed.
    if (lProfileKey.ends_with('_') && lKey.starts_with(lProfileKey)) return false;
  }
  return true;
}

// Names matched here are kept as upgrades with a level; an upgrade missing here can fall through
// Classify and be counted as a power-up.
bool IsUpgradeEntry(std::string_view lName) {
  return lName == "all_upgrades" || lName.starts_with("improved_") || lName == "magnet" ||
         lName == "rammer" || lName == "troll_juice";
}

// The first matching branch wins, and the last one takes whatever is left, so a misspelt or new
// entry becomes a power-up under its own name and not an error. Unlocks accept a negative number,
// while upgrade levels and power-up counts must be zero or more.
void Classify(DataPack& lPack, const std::string& lName, std::string_view lValueText) {
  // Unlock entries carry a value that must be a number but is not used.
  if (lName.starts_with("accessory")) {
    ParseInt(lValueText, lName, false);
    lPack.TrolleyAccessories.push_back(WithoutPrefix(lName, "accessory_"));
  } else if (lName.starts_with("body")) {
    ParseInt(lValueText, lName, false);
    lPack.TrolleyBodies.push_back(WithoutPrefix(lName, "body_"));
  } else if (lName.starts_with("rear")) {
    ParseInt(lValueText, lName, false);
    lPack.TrolleyRears.push_back(WithoutPrefix(lName, "rear_"));
  } else if (lName.starts_with("wheel")) {
    ParseInt(lValueText, lName, false);
    lPack.TrolleyWheels.push_back(WithoutPrefix(lName, "wheel_"));
  } else if (lName.starts_with("character")) {
    ParseInt(lValueText, lName, false);
    lPack.Characters.push_back(WithoutPrefix(lName, "character_"));
  } else if (lName.starts_with("enable_scene")) {
    ParseInt(lValueText, lName, false);
    const std::string lWorld = WithoutPrefix(lName, "enable_scene_");
    // An unknown world stops the recovery here, unlike an unknown part or character, whose name
    // goes into the pack unchecked.
    std::optional<WorldsEnum> lValue = engine::ParseEnum<WorldsEnum>(lWorld);
    if (!lValue) throw RecoveryError("'" + lWorld + "' is no world");
    lPack.Worlds.push_back(*lValue);
  } else if (IsUpgradeEntry(lName)) {
    AddOnce(lPack.Upgrades, lName, ParseInt(lValueText, lName, true), "upgrade");
  } else if (lName == "mystery_box" || lName == "double_coin" || lName == "double_energy") {
    ParseInt(lValueText, lName, false);
    lPack.OneOffs.push_back(lName);
  } else {
    std::string lClass = lName;
    for (const auto& [lOld, lNew] : kPowerupClasses)
      if (lName == lOld) lClass = lNew;
    // "helmet" with "3" is stored as UTILITY_COUNT_PREFIX followed by "Helmet", with count 3.
    AddOnce(lPack.Powerups, std::string(User::UTILITY_COUNT_PREFIX) + lClass,
            ParseInt(lValueText, lName, true), "power-up");
  }
}

// The line is a run of name;value pairs. Empty parts are kept in the split so that names stay at
// even positions and values at odd ones.
void ReadUnlocks(DataPack& lPack, std::string_view lLine) {
  std::vector<std::string_view> lParts;
  size_t lStart = 0;
  while (true) {
    const size_t lEnd = lLine.find(';', lStart);
    lParts.push_back(lLine.substr(lStart, lEnd == std::string_view::npos ? lEnd : lEnd - lStart));
    if (lEnd == std::string_view::npos) break;
    lStart = lEnd + 1;
  }
  // "helmet;3;body_x;1;" splits into five parts, giving pairs at 0 and 2; the empty fifth part has
  // no partner and is left out, as is a last name without a value.
  for (size_t i = 0; i + 1 < lParts.size(); i += 2) {
    // A pair with no name is passed over before its value is looked at, so a bad number there
    // raises nothing.
    if (lParts[i].empty()) continue;
    Classify(lPack, std::string(lParts[i]), lParts[i + 1]);
  }
}

void ReadOldSettings(DataPack& lPack) {
  engine::Prefs& lDevice = engine::Engine::Current().Service<engine::PrefsService>().Device();
  auto lText = [&](std::string_view lKey) {
    return lDevice.HasKey(lKey) ? lDevice.GetString(lKey) : std::string();
  };
  // The default goes through the same parse as a stored value. A volume that is present but
  // malformed raises and is not replaced by 0.7.
  auto lVolume = [&](std::string_view lKey) {
    return ParseFloat(lDevice.HasKey(lKey) ? lDevice.GetString(lKey) : "0.7", lKey);
  };
  lPack.MusicVolume = lVolume("MusicVolume");
  lPack.SoundVolume = lVolume("SoundVolume");
  lPack.CurrentCharacter = WithoutPrefix(lText("Character.all"), "character_");
  lPack.CurrentWheel = lText("Visual.wheel");
  lPack.CurrentAccessory = lText("Visual.accessory");
  lPack.CurrentBody = lText("Visual.body");
  lPack.CurrentRear = lText("Visual.rear");
}

void ReadProgress(DataPack& lPack, const std::filesystem::path& lPath) {
  // The progress file is required once the save file was found and read, so its absence is an
  // error where a missing save file is not.
  if (!engine::FileExists(lPath))
    throw RecoveryError("Could not find file \"" + lPath.string() + "\"");
  engine::XmlError lError;
  std::optional<engine::XmlElement> lRoot =
      engine::ReadXmlFile(lPath, IosDataRecovery::MAX_FILE_BYTES, lError);
  if (!lRoot)
    throw RecoveryError(IosDataRecovery::PROGRESS_FILE + std::string(": ") + lError.message +
                        " at byte " + std::to_string(lError.offset));
  // Several Counters elements add to the same list, so a counter repeated across them is still a
  // duplicate. Unlocked is passed over in silence, and other names are logged without stopping.
  for (const engine::XmlElement& lChild : lRoot->children) {
    if (lChild.name == "Counters") {
      for (const engine::XmlElement& lCounter : lChild.children) {
        engine::Log::Info("Counter detected: " + lCounter.name + " = " + lCounter.text);
        std::string lKey = lCounter.name;
        for (const auto& [lOld, lNew] : kCounterRenames)
          if (lCounter.name == lOld) lKey = lNew;
        // Parsed before the key test, so a malformed or negative value raises even for a counter
        // that would be skipped.
        const int32_t lValue = ParseInt(lCounter.text, lCounter.name, true);
        if (!CounterKeyAllowed(lKey)) {
          engine::Log::Warning("Skipping the old counter " + lCounter.name +
                               ", which would overwrite the profile's own " + lKey);
          continue;
        }
        AddOnce(lPack.Counters, lKey, lValue, "counter");
      }
    } else if (lChild.name != "Unlocked") {
      engine::Log::Error("Unknown XmlNode Child: " + lChild.name);
    }
  }
}

}  // namespace

// ---- Reading -------------------------------------------------------------------------------

IosDataRecovery::DataPack IosDataRecovery::RecoverData() {
  return RecoverData(engine::Engine::Current().Service<engine::PrefsService>().DataDirectory());
}

IosDataRecovery::DataPack IosDataRecovery::RecoverData(const std::filesystem::path& lFolder) {
  DataPack lPack;
  const std::filesystem::path lSave = lFolder / SAVE_FILE;
  // No save file means nothing to recover: neither the old settings nor the progress file is read.
  if (!engine::FileExists(lSave)) return lPack;
  std::string lFailure;
  std::optional<std::string> lText = engine::ReadTextCapped(lSave, MAX_FILE_BYTES, lFailure);
  if (!lText) throw RecoveryError(lFailure);
  const std::vector<std::string> lLines = SplitLines(*lText);
  // Distance, gold and tutorial take the first three lines, so with fewer the indexes below would
  // run past the end. The log gets just the start of the text.
  if (lLines.size() < 3) {
    engine::Log::Warning("Not enough lines, something is not right:\n" +
                         lText->substr(0, MAX_LOGGED_BYTES));
    return lPack;
  }
  lPack.Distance = ParseInt(lLines[0], "distance", false);
  lPack.Gold = ParseInt(lLines[1], "gold", true);
  // The line must be an integer, but values other than 1 read as false.
  lPack.Tutorial = ParseInt(lLines[2], "tutorial", false) == 1;
  // The unlock line is optional; settings and progress are still read without it.
  if (lLines.size() > 3)
    ReadUnlocks(lPack, lLines[3]);
  else
    engine::Log::Info("Not enough lines, there was no data to read for unlocks.");
  ReadOldSettings(lPack);
  ReadProgress(lPack, lFolder / PROGRESS_FILE);
  return lPack;
}

// ---- Applying ------------------------------------------------------------------------------

namespace {

// A character of the pack as the catalogue spells it.
struct RecoveredCharacter {
  // Both spellings are kept because the two may differ, and the apply step then unlocks under
  // both.
  std::string asWritten;
  std::string unlockName;
  int32_t price = 0;
};

struct RecoveredUpgrade {
  std::string name;
  int32_t level = 0;
  // Stays null for "all_upgrades", for which no item is looked up.
  std::shared_ptr<StoreFrontManager::LeveledUpgrade> item;
};

// Null when the name is no character or the catalogue has no package for it; callers test for both
// at once.
std::shared_ptr<StoreFrontManager::CharacterRewardPackage> CatalogueCharacter(
    const std::string& lName) {
  std::optional<CharacterEnum> lValue = User::CharacterEnumOf(lName);
  return lValue ? StoreFrontManager::GetCharacter(*lValue) : nullptr;
}

}  // namespace

void IosDataRecovery::ApplyRecoveredData(const DataPack& lData) {
  engine::Ref<User> lUser = User::Instance();
  if (!lUser) {
    engine::Log::Error("Unable to apply recovered data whilst User.Instance is null.");
    return;
  }

  // Every lookup first, so that nothing is written when one of them fails.
  std::vector<RecoveredCharacter> lCharacters;
  // "all" is not looked up and costs 0. Other names take the catalogue's spelling where there is
  // one, and that spelling is the one priced.
  for (const std::string& lName : lData.Characters) {
    RecoveredCharacter lEntry{lName, lName, 0};
    if (lName != "all") {
      if (auto lPackage = CatalogueCharacter(lName); lPackage && lPackage->Character)
        lEntry.unlockName = *lPackage->Character;
      lEntry.price = StoreFrontManager::GetCostOfCharacter(lEntry.unlockName);
    }
    lCharacters.push_back(std::move(lEntry));
  }
  // One price per world in the same order, because the unlock loop below pairs the two lists by
  // index.
  std::vector<int32_t> lWorldPrices;
  for (WorldsEnum lWorld : lData.Worlds)
    lWorldPrices.push_back(lWorld == WorldsEnum::all
                               ? 0
                               : StoreFrontManager::GetCostOfWorld(engine::EnumName(lWorld)));
  std::vector<RecoveredUpgrade> lUpgrades;
  for (const auto& [lName, lLevel] : lData.Upgrades) {
    RecoveredUpgrade lEntry{lName, lLevel, nullptr};
    if (lName != "all_upgrades") lEntry.item = StoreFrontManager::GetUpgradeItem(lName, lLevel);
    lUpgrades.push_back(std::move(lEntry));
  }
  // Looked up with the others, though it is used near the end, to keep lookups ahead of writes.
  const std::shared_ptr<StoreFrontManager::CharacterRewardPackage> lActive =
      CatalogueCharacter(lData.CurrentCharacter);
  int32_t lUpgradeSum = 0;
  bool lAllUpgrades = false;
  for (const RecoveredUpgrade& lEntry : lUpgrades) {
    if (lEntry.name == "all_upgrades") lAllUpgrades = true;
    if (!lAllUpgrades)
      lUpgradeSum += StoreFrontManager::GetCostOfUpgradesToLevel(lEntry.name, lEntry.level);
  }

  // Trolley parts.
  for (const std::string& lId : lData.TrolleyAccessories)
    TrolleyConfiguration::UnlockAccessory(lId);
  for (const std::string& lId : lData.TrolleyBodies) TrolleyConfiguration::UnlockBody(lId);
  for (const std::string& lId : lData.TrolleyRears) TrolleyConfiguration::UnlockRear(lId);
  for (const std::string& lId : lData.TrolleyWheels) TrolleyConfiguration::UnlockWheel(lId);

  // Characters.
  int32_t lSum = 0;
  bool lAll = false;
  for (const RecoveredCharacter& lEntry : lCharacters) {
    if (lEntry.asWritten == "all") {
      engine::Log::Info("ALL CHARACTERS RECOVERED.");
      // "all" replaces single prices: with costs 100, "all" and 50 the sum goes 100, 0, 0. The
      // unlock calls still run for the entries after it.
      lSum = 0;
      lAll = true;
    } else if (!lAll) {
      lSum += lEntry.price;
    }
    lUser->UnlockCharacter(lEntry.unlockName);
    if (lEntry.unlockName != lEntry.asWritten) lUser->UnlockCharacter(lEntry.asWritten);
  }
  lUser->LogMoneyForCharactersRefund(lSum);

  // Worlds.
  lSum = 0;
  // lSum and lAll are shared with the character loop and must both be cleared; a leftover true
  // would drop the world prices.
  lAll = false;
  for (size_t i = 0; i < lData.Worlds.size(); ++i) {
    if (lData.Worlds[i] == WorldsEnum::all) {
      engine::Log::Info("ALL WORLDS RECOVERED.");
      lSum = 0;
      lAll = true;
    } else if (!lAll) {
      lSum += lWorldPrices[i];
    }
    lUser->UnlockWorld(lData.Worlds[i]);
  }
  lUser->LogMoneyForWorldsRefund(lSum);

  // Utility counts.
  for (const auto& [lKey, lCount] : lData.Powerups) {
    engine::Log::Info("Setting Utility count from recovered data: " + lKey + " = " +
                      std::to_string(lCount));
    lUser->IncrementSetting(lKey, lCount);
  }

  // Upgrades.
  for (const RecoveredUpgrade& lEntry : lUpgrades) {
    if (lEntry.name == "all_upgrades") {
      lUser->UnlockAllUpgrades();
      engine::Log::Info("ALL UPGRADES RECOVERED.");
    }
    engine::Log::Info("Setting Upgrade from recovered data: " + lEntry.name + " = " +
                      std::to_string(lEntry.level));
    // Null for "all_upgrades", handled above, and where the lookup found no item. The pointer is
    // borrowed: lUpgrades keeps the item alive through the call.
    if (lEntry.item) lUser->SetUpgrade(lEntry.item.get());
  }
  lUser->LogMoneyForUpgradeRefund(lUpgradeSum);

  // Counters replace what the profile holds.
  for (const auto& [lKey, lValue] : lData.Counters) lUser->SetSetting(lKey, lValue);

  lUser->AddGold(lData.Gold);

  // Null when the recovered name matches no catalogue character; the steps after it still run.
  if (lActive)
    lUser->SetActiveCharacter(*lActive);
  else
    engine::Log::Warning("The recovered character \"" + lData.CurrentCharacter +
                         "\" is not in the catalogue; the active character stays");

  // The parts are set on one configuration object and saved in a single call, so the profile does
  // not receive a half-changed trolley.
  TrolleyConfiguration lConfig = TrolleyConfiguration::Default();
  lConfig.Accessory(lData.CurrentAccessory);
  lConfig.Body(lData.CurrentBody);
  lConfig.Rear(lData.CurrentRear);
  lConfig.Wheels(lData.CurrentWheel);
  lUser->SaveTrolleyConfig(lConfig);

  lUser->SetSetting(User::TUTORIAL_KEY, lData.Tutorial);
}
