#pragma once
// Reads the save files of the old edition of the game ("savedata.dat" and "progress.xml" in
// the data directory) into a DataPack, and writes a pack into the profile: old purchases
// become unlocks, and the gold spent on single characters, worlds and upgrade levels becomes
// refundable gold. Nothing starts it; the profile's own recovery step only logs.
//
// Reading raises RecoveryError on anything it cannot read as the old edition wrote it, before
// anything is written. Applying looks everything up in the catalogue before its first write.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/GameEnums.h"

class RecoveryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IosDataRecovery {
 public:
  // Names with their values, in the order the old files hold them.
  using NamedCounts = std::vector<std::pair<std::string, int32_t>>;

  struct DataPack {
    int32_t Distance = 0;
    int32_t Gold = 0;
    bool Tutorial = true;
    std::vector<std::string> TrolleyWheels{"default"};
    std::vector<std::string> TrolleyAccessories{"default"};
    std::vector<std::string> TrolleyBodies{"default1"};
    std::vector<std::string> TrolleyRears{"default"};
    std::string CurrentWheel = "default";
    std::string CurrentAccessory = "default";
    std::string CurrentBody = "default1";
    std::string CurrentRear = "default";
    std::string CurrentCharacter = "pelk";
    std::vector<WorldsEnum> Worlds;
    std::vector<std::string> Characters;
    // Upgrade names ("improved_x", "magnet", ..., "all_upgrades") with their levels.
    NamedCounts Upgrades;
    // Utility-count profile keys ("Utility_Count_" + class) with their counts.
    NamedCounts Powerups;
    // Profile keys with their values.
    NamedCounts Counters;
    std::vector<std::string> OneOffs;
    float SoundVolume = 0.75f;
    float MusicVolume = 0.75f;
  };

  // Each old file is read only up to this size.
  static constexpr std::size_t MAX_FILE_BYTES = std::size_t(1) << 20;
  // The most of a short save file that the log shows.
  static constexpr std::size_t MAX_LOGGED_BYTES = 4096;

  static constexpr const char* SAVE_FILE = "savedata.dat";
  static constexpr const char* PROGRESS_FILE = "progress.xml";

  // From the engine's data directory.
  static DataPack RecoverData();
  static DataPack RecoverData(const std::filesystem::path& lFolder);
  static void ApplyRecoveredData(const DataPack& lData);
};
