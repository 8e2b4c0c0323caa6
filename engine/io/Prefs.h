#pragma once
// Persistent key-value stores: settings of the device and the player's profile.
//
// A store is one JSON file:
//   {"format": 1,
//    "int":    {"Coins": 250},
//    "float":  {"Volume": 0.75, "Odd": "NaN"},
//    "string": {"GameLanguage": "English"}}
// Every key lives in exactly one section. Floats are written with enough digits to read back
// bit for bit; NaN and the infinities are written as the strings "NaN", "Infinity" and
// "-Infinity". A missing section reads as empty.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/io/Files.h"

#include "engine/core/Engine.h"
#include "engine/core/SpareNodes.h"

namespace engine {

class Prefs {
 public:
  // Loads the file at once. A missing file is an empty store; a file whose contents cannot be
  // understood is moved aside to "<file>.corrupt" (or ".corrupt.1", ...) with an error line,
  // and the store starts empty. A file that exists but cannot be opened (no permission, not a
  // regular file) is left where it is with an error line: the store starts empty, lives in
  // memory and never saves over that file. An empty path makes a store that lives in memory
  // only. Temporary files of saves cut short are removed once they are a minute old.
  explicit Prefs(std::filesystem::path path);
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;
  Prefs(Prefs&&) = default;
  Prefs& operator=(Prefs&&) = default;

  const std::filesystem::path& Path() const { return path_; }

  // A key of another type answers the default, except that GetFloat reads an int key.
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0) const;

  // Setting a key with another type replaces it. Text that is not valid UTF-8 is stored with
  // its bad sequences replaced, and a warning.
  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);

  bool HasKey(std::string_view key) const;
  bool Empty() const { return values_.empty(); }
  size_t Size() const { return values_.size(); }

  // Room made ahead, so that writes in the middle of play allocate nothing: `count` keys not
  // held yet of up to `keyLength` bytes each, with texts of up to `textLength` bytes (a deleted
  // key's room is kept for the next new one), and a text value of up to `capacity` bytes for
  // a key that holds text.
  void ReserveKeys(size_t count, size_t keyLength, size_t textLength);
  void ReserveText(std::string_view key, size_t capacity);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the file atomically when something changed since the last load or save; answers
  // true when the file holds the store afterwards. The file is made 0600 and a missing
  // directory 0700, whatever the umask.
  bool Save();
  bool Dirty() const { return dirty_; }
  // Moves on with every change of the entries (never 0), so a reader may keep what it read
  // while the revision stays the same.
  uint64_t Revision() const { return revision_; }

 private:
  using Value = std::variant<int32_t, float, std::string>;

  void Load();
  // The store as its file holds it.
  void WriteText(std::string& text) const;
  void Put(std::string_view key, Value value);
  // Text already known to be valid UTF-8, written into the entry's own buffer.
  void PutText(std::string_view key, std::string_view text);
  // The entry of a key, made when missing (`made` tells); the key comes sanitized.
  std::map<std::string, Value, std::less<>>::iterator Entry(std::string_view rawKey, bool& made);
  void MoveAside(std::string_view reason);
  void KeepUnopened(std::string_view reason);

  std::filesystem::path path_;
  PrivateFile file_;
  std::string saveText_;  // kept, so that a save allocates nothing once it has its size
  std::string saveFailure_;
  std::map<std::string, Value, std::less<>> values_;
  SpareNodes<std::map<std::string, Value, std::less<>>> spares_;
  uint64_t revision_ = 1;
  bool dirty_ = false;
  bool saveFailing_ = false;  // the last save failed; reported once until one succeeds
  bool unopened_ = false;     // the file exists but could not be opened: never saved over
};

// The game's two stores, opened on first use under the data directory (made 0700 when
// missing).
class PrefsService : public EngineService {
 public:
  static constexpr std::string_view kDeviceFile = "device.prefs.json";
  static constexpr std::string_view kProfileFile = "profile.prefs.json";

  explicit PrefsService(Engine& engine);
  // Saves the stores that changed.
  ~PrefsService() override;

  // Must come before the first store is opened; later calls are refused with a warning.
  void SetDataDirectory(std::filesystem::path directory);
  // The directory set, else DefaultDataDirectory().
  const std::filesystem::path& DataDirectory();

  // Settings of this install ("HasLoadedBefore", "GameLanguage", ...).
  Prefs& Device();
  // What backs the player profile.
  Prefs& Profile();

  // Saves both stores if they are open; true when nothing failed.
  bool SaveAll();

 private:
  Prefs Open(std::string_view file);

  std::filesystem::path directory_;
  bool directoryKnown_ = false;
  std::optional<Prefs> device_;
  std::optional<Prefs> profile_;
};

}  // namespace engine
