#pragma once
// The typed key-value store that holds everything the player keeps, over the engine's profile
// store. Generic over the profile class (User); reached through User::Instance().
//
// The engine's store keeps integers, floats and texts. Flags are kept there as integers 0 and
// 1, 64-bit integers as exact decimal text, and colours as their text form; one reserved key
// lists which keys are flags and 64-bit integers, so that they come back as their own type.
//
// A getter of a key written with another type answers the type's default and true, except that
// the float getter reads an integer key's value.

#include <charconv>
#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/SpareNodes.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/math/Color.h"
#include "game/foundation/base/SingletonBehaviour.h"

// The parts of the store that do not depend on the profile class.
class UserStore {
 public:
  enum class Kind { Absent, Integer, Text, Float, Flag, Long };

  // Lists the flag and 64-bit keys in the store; never a key of the game.
  static constexpr std::string_view TYPES_KEY = "UserBase.Types";
  // Runs late in every frame after every other component.
  static constexpr int SAVE_ORDER = 1 << 30;

  // Keys first written during play (a flag set when a run reaches a world, ...) and the type
  // list they grow are given room when the profile opens, so that neither the write nor the
  // save that follows allocates: this many new keys of up to this many bytes, holding texts
  // of up to this many bytes (a 64-bit integer's text fits).
  static constexpr size_t SPARE_KEYS = 32;
  static constexpr size_t SPARE_KEY_LENGTH = 64;
  static constexpr size_t SPARE_TEXT_LENGTH = 32;

  // Seconds of real time before a failed save is tried again without a new change; the wait
  // doubles with every failure up to the longest.
  static constexpr float FIRST_RETRY_DELAY = 2;
  static constexpr float LONGEST_RETRY_DELAY = 60;

  // Reads the type list and checks it against the store's entries. A store with entries but
  // no type list has lost it: an error names the store. Makes the room for new keys.
  void Load(engine::Prefs& prefs);
  Kind KindOf(const engine::Prefs& prefs, std::string_view key) const;
  void Tag(std::string_view key, Kind kind);
  void ClearTags() {
    tags_.clear();
    tagsChanged_ = true;
  }
  // Writes the type list into the store, then the store to its file; logs the first failure
  // of a run of failures and the recovery. True when the file holds the store. `now` is the
  // real time in seconds, which times the back-off.
  bool Save(engine::Prefs& prefs, float now);
  // After a failed save the next try waits for a change or for the back-off to pass, so an
  // unwritable disk costs nothing in the frames between.
  bool SaveDue(float now) const { return !failing_ || changedSinceFailure_ || now >= retryAt_; }
  void Changed() { changedSinceFailure_ = true; }

  static std::string ColorToString(engine::Color color);
  static engine::Color StringToColor(std::string_view text);
  static std::optional<int64_t> ParseLong(std::string_view text);

 private:
  using Tags = std::map<std::string, Kind, std::less<>>;

  void WriteTypes(engine::Prefs& prefs);

  Tags tags_;
  engine::SpareNodes<Tags> spareTags_;
  std::string typesText_;  // the type list's text, kept so that writing it allocates nothing
  bool tagsChanged_ = false;
  bool failing_ = false;
  bool changedSinceFailure_ = false;
  float retryDelay_ = 0;
  float retryAt_ = 0;
};

template <class T>
class UserBase : public SingletonBehaviour<T> {
 public:
  using Kind = UserStore::Kind;

  // Runs the base wake step; the registered profile then opens the store.
  void Awake() override {
    SingletonBehaviour<T>::Awake();
    if (!IsRegistered()) return;
    m_Store.Load(Prefs());
    m_Loaded = true;
  }

  // The save step: once in a frame in which something changed.
  void LateUpdate() override { SaveIfChanged(false); }
  // Pausing and quitting may be the last chance: these try whatever the back-off.
  void OnApplicationPause(bool lPaused) override {
    if (lPaused) SaveIfChanged(true);
  }
  void OnApplicationQuit() override { SaveIfChanged(true); }

  bool GetSetting(std::string_view lKey, int32_t& lValue) {
    lValue = 0;
    const Kind kind = KindOf(lKey);
    if (kind == Kind::Integer) lValue = Prefs().GetInt(lKey);
    return kind != Kind::Absent;
  }
  bool GetSetting(std::string_view lKey, std::string& lValue) {
    lValue.clear();
    const Kind kind = KindOf(lKey);
    if (kind == Kind::Text) lValue = Prefs().GetString(lKey);
    return kind != Kind::Absent;
  }
  bool GetSetting(std::string_view lKey, float& lValue) {
    lValue = 0;
    const Kind kind = KindOf(lKey);
    if (kind == Kind::Float || kind == Kind::Integer) lValue = Prefs().GetFloat(lKey);
    return kind != Kind::Absent;
  }
  bool GetSetting(std::string_view lKey, bool& lValue) {
    lValue = false;
    const Kind kind = KindOf(lKey);
    if (kind == Kind::Flag) lValue = Prefs().GetInt(lKey) != 0;
    return kind != Kind::Absent;
  }
  bool GetSetting(std::string_view lKey, int64_t& lValue);
  bool GetSetting(std::string_view lKey, engine::Color& lValue) {
    lValue = engine::Color::White();
    const Kind kind = KindOf(lKey);
    if (kind == Kind::Text) lValue = StringToColor(Prefs().GetString(lKey));
    return kind != Kind::Absent;
  }

  void SetSetting(std::string_view lKey, int32_t lValue) {
    if (!Mark()) return;
    m_Store.Tag(lKey, Kind::Integer);
    Prefs().SetInt(lKey, lValue);
  }
  void SetSetting(std::string_view lKey, std::string_view lValue) {
    if (!Mark()) return;
    m_Store.Tag(lKey, Kind::Text);
    Prefs().SetString(lKey, lValue);
  }
  void SetSetting(std::string_view lKey, const char* lValue) {
    SetSetting(lKey, std::string_view(lValue));
  }
  void SetSetting(std::string_view lKey, const std::string& lValue) {
    SetSetting(lKey, std::string_view(lValue));
  }
  void SetSetting(std::string_view lKey, float lValue) {
    if (!Mark()) return;
    m_Store.Tag(lKey, Kind::Float);
    Prefs().SetFloat(lKey, lValue);
  }
  void SetSetting(std::string_view lKey, bool lValue) {
    if (!Mark()) return;
    m_Store.Tag(lKey, Kind::Flag);
    Prefs().SetInt(lKey, lValue ? 1 : 0);
  }
  void SetSetting(std::string_view lKey, int64_t lValue) {
    if (!Mark()) return;
    m_Store.Tag(lKey, Kind::Long);
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, lValue).ptr;
    Prefs().SetString(lKey, std::string_view(digits, size_t(end - digits)));
  }
  void SetSetting(std::string_view lKey, engine::Color lValue) {
    SetSetting(lKey, std::string_view(ColorToString(lValue)));
  }

  // The sum, computed without overflow; a sum above the 32-bit range stays at its top.
  int32_t IncrementSetting(std::string_view lKey, int32_t lAmount) {
    int32_t current = 0;
    GetSetting(lKey, current);
    const int32_t result = Saturated(int64_t(current) + lAmount);
    SetSetting(lKey, result);
    return result;
  }

  // A result below zero is refused: nothing is stored and -1 is answered.
  int32_t DecrementSetting(std::string_view lKey, int32_t lAmount) {
    int32_t current = 0;
    GetSetting(lKey, current);
    const int64_t result = int64_t(current) - lAmount;
    if (result < 0) return -1;
    SetSetting(lKey, Saturated(result));
    return Saturated(result);
  }

  bool HasSetting(std::string_view lKey) { return KindOf(lKey) != Kind::Absent; }

  // Moves on with every change of the stored settings; 0 while this profile reads defaults.
  // What was read stays right while the revision is the same.
  uint64_t SettingsRevision() const { return Live() ? Prefs().Revision() : 0; }

  bool ClearSetting(std::string_view lKey) {
    if (!HasSetting(lKey)) return false;
    Mark();
    m_Store.Tag(lKey, Kind::Absent);
    Prefs().DeleteKey(lKey);
    return true;
  }

  // Deletes every key; the deletion reaches the file with the next save.
  void ClearAll() {
    if (!IsRegistered()) return;
    m_Store.ClearTags();
    Prefs().DeleteAll();
  }

  static std::string ColorToString(engine::Color lColor) {
    return UserStore::ColorToString(lColor);
  }
  static engine::Color StringToColor(std::string_view lText) {
    return UserStore::StringToColor(lText);
  }

 protected:
  UserBase() { engine::SetExecutionOrder(typeid(T), UserStore::SAVE_ORDER); }

  // The changed flag: set by every write, cleared once the store has been saved.
  bool m_Save = false;

 private:
  // Only the registered profile, once woken, touches the store; a duplicate reads defaults
  // and never writes.
  bool IsRegistered() const {
    return SingletonBehaviour<T>::Instance().Is(static_cast<const T*>(this));
  }
  bool Live() const { return m_Loaded && IsRegistered(); }
  bool Mark() {
    if (!Live()) return false;
    m_Save = true;
    m_Store.Changed();
    return true;
  }
  Kind KindOf(std::string_view lKey) const {
    return Live() ? m_Store.KindOf(Prefs(), lKey) : Kind::Absent;
  }
  engine::Prefs& Prefs() const {
    return this->GetEngine().template Service<engine::PrefsService>().Profile();
  }
  void SaveIfChanged(bool lNow) {
    if (!m_Save || !Live()) return;
    const float now = engine::Time::RealtimeSinceStartup();
    if (!lNow && !m_Store.SaveDue(now)) return;
    if (m_Store.Save(Prefs(), now)) m_Save = false;
  }
  static int32_t Saturated(int64_t lValue) {
    if (lValue > INT32_MAX) return INT32_MAX;
    if (lValue < INT32_MIN) return INT32_MIN;
    return int32_t(lValue);
  }

  UserStore m_Store;
  bool m_Loaded = false;
};

template <class T>
bool UserBase<T>::GetSetting(std::string_view lKey, int64_t& lValue) {
  lValue = -1;
  const Kind kind = KindOf(lKey);
  if (kind == Kind::Long) {
    // The text was checked when the store was loaded, and is ours since.
    lValue = UserStore::ParseLong(Prefs().GetString(lKey)).value_or(-1);
  }
  return kind != Kind::Absent;
}
