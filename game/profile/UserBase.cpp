#include "game/profile/UserBase.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/online/wire/WireJson.h"

namespace {

constexpr std::string_view kFlagTag = "flag";
constexpr std::string_view kLongTag = "long";

// The store has no type query: a key holds a type when its getter ignores the fallback.
bool HoldsInt(const engine::Prefs& prefs, std::string_view key) {
  return prefs.GetInt(key, 0) == prefs.GetInt(key, 1);
}

bool HoldsText(const engine::Prefs& prefs, std::string_view key) {
  return prefs.GetString(key, "0") == prefs.GetString(key, "1");
}

// Whether the stored entry can be read as the tagged type.
bool Fits(const engine::Prefs& prefs, const std::string& key, UserStore::Kind kind) {
  if (kind == UserStore::Kind::Flag) {
    const int32_t value = prefs.GetInt(key, -1);
    return HoldsInt(prefs, key) && (value == 0 || value == 1);
  }
  return HoldsText(prefs, key) && UserStore::ParseLong(prefs.GetString(key)).has_value();
}

std::string StoreName(const engine::Prefs& prefs) {
  return prefs.Path().empty() ? std::string("in memory") : "'" + prefs.Path().native() + "'";
}

void RemoveAll(std::string& text, std::string_view part) {
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
    text.erase(at, part.size());
}

}  // namespace

void UserStore::Load(engine::Prefs& prefs) {
  tags_.clear();
  tagsChanged_ = false;
  prefs.ReserveKeys(SPARE_KEYS, SPARE_KEY_LENGTH, SPARE_TEXT_LENGTH);
  spareTags_.Reserve(SPARE_KEYS, SPARE_KEY_LENGTH);
  // Each entry of the list is its key and at most 10 bytes more ("":"flag",).
  typesText_.reserve(prefs.GetString(TYPES_KEY).size() + SPARE_KEYS * (SPARE_KEY_LENGTH + 10));
  prefs.ReserveText(TYPES_KEY, typesText_.capacity());
  if (!prefs.HasKey(TYPES_KEY)) {
    // Every save of a store with entries writes the list, empty or not.
    if (!prefs.Empty()) {
      engine::Log::Error("[UserBase] The profile " + StoreName(prefs) +
                         " has no type list; its flags and 64-bit integers read as the types "
                         "they are stored as");
      tagsChanged_ = true;
    }
    return;
  }
  JsonValue list;
  try {
    list = WireJson::Parse(prefs.GetString(TYPES_KEY));
  } catch (const DuskNetException&) {
  }
  const JsonMap* map = list.Get<JsonMap>();
  if (!map) {
    engine::Log::Error("[UserBase] The profile's type list cannot be read (" + StoreName(prefs) +
                       "); its flags and 64-bit integers read as the types they are stored as");
    tagsChanged_ = true;
    return;
  }
  for (size_t i = 0; i < map->size(); ++i) {
    const std::string& key = map->KeyAt(i);
    const std::string* tag = map->ValueAt(i).Get<std::string>();
    const Kind kind = !tag               ? Kind::Absent
                      : *tag == kFlagTag ? Kind::Flag
                      : *tag == kLongTag ? Kind::Long
                                         : Kind::Absent;
    if (!prefs.HasKey(key)) {
      tagsChanged_ = true;  // a leftover of a deleted key
    } else if (kind == Kind::Absent || !Fits(prefs, key, kind)) {
      engine::Log::Error("[UserBase] The profile key '" + key +
                         "' does not hold the type listed for it; it reads as stored");
      tagsChanged_ = true;
    } else {
      tags_.emplace(key, kind);
    }
  }
}

UserStore::Kind UserStore::KindOf(const engine::Prefs& prefs, std::string_view key) const {
  if (key == TYPES_KEY || !prefs.HasKey(key)) return Kind::Absent;
  if (auto it = tags_.find(key); it != tags_.end()) return it->second;
  if (HoldsInt(prefs, key)) return Kind::Integer;
  if (HoldsText(prefs, key)) return Kind::Text;
  return Kind::Float;
}

void UserStore::Tag(std::string_view key, Kind kind) {
  auto it = tags_.find(key);
  if (kind == Kind::Flag || kind == Kind::Long) {
    if (it != tags_.end() && it->second == kind) return;
    if (it == tags_.end()) it = spareTags_.Insert(tags_, key);
    it->second = kind;
    tagsChanged_ = true;
  } else if (it != tags_.end()) {
    spareTags_.Erase(tags_, it);
    tagsChanged_ = true;
  }
}

bool UserStore::Save(engine::Prefs& prefs, float now) {
  // A store with entries always holds the list: an empty one still says that nothing is a
  // flag or a 64-bit integer.
  if (tagsChanged_ || !prefs.HasKey(TYPES_KEY)) {
    WriteTypes(prefs);
    tagsChanged_ = false;
  }
  const bool saved = prefs.Save();
  if (!saved && !failing_) {
    engine::Log::Error(
        "[UserBase] The profile could not be saved; it stays in memory and the "
        "save is tried again with the next change or after a while");
  } else if (saved && failing_) {
    engine::Log::Info("[UserBase] The profile is saved again");
  }
  if (saved) {
    retryDelay_ = 0;
  } else {
    retryDelay_ = failing_ ? std::min(retryDelay_ * 2, LONGEST_RETRY_DELAY) : FIRST_RETRY_DELAY;
    retryAt_ = now + retryDelay_;
  }
  failing_ = !saved;
  changedSinceFailure_ = false;
  return saved;
}

// The list as the wire writer writes a map of texts ({"key":"flag","other":"long"}, keys in
// order), into the kept text and from there into the store's own buffer.
void UserStore::WriteTypes(engine::Prefs& prefs) {
  if (tags_.empty()) {
    // A store whose only entry is the list needs none.
    const size_t others = prefs.Size() - (prefs.HasKey(TYPES_KEY) ? 1 : 0);
    if (others > 0) {
      prefs.SetString(TYPES_KEY, "{}");
    } else {
      prefs.DeleteKey(TYPES_KEY);
    }
    return;
  }
  std::string& text = typesText_;
  text.clear();
  text.push_back('{');
  for (const auto& [key, kind] : tags_) {
    if (text.size() > 1) text.push_back(',');
    WireJson::WriteString(text, key);
    text.push_back(':');
    WireJson::WriteString(text, kind == Kind::Flag ? kFlagTag : kLongTag);
  }
  text.push_back('}');
  prefs.SetString(TYPES_KEY, text);
  prefs.ReserveText(TYPES_KEY, text.capacity());
}

std::string UserStore::ColorToString(engine::Color color) {
  // Clamped to 0..1, times 255, an exact half to the even neighbour; NaN counts as 0.
  auto channel = [](float c) {
    if (std::isnan(c)) return 0;
    return static_cast<int>(std::nearbyint(std::fmin(std::fmax(c, 0.0f), 1.0f) * 255.0f));
  };
  return engine::Format("RGBA({0}, {1}, {2}, {3})", channel(color.r), channel(color.g),
                        channel(color.b), channel(color.a));
}

engine::Color UserStore::StringToColor(std::string_view text) {
  std::string rest(text);
  RemoveAll(rest, "RGBA(");
  RemoveAll(rest, ")");
  RemoveAll(rest, " ");
  float channels[3];
  size_t start = 0;
  for (float& channel : channels) {
    if (start > rest.size()) return engine::Color::White();
    const size_t comma = std::min(rest.find(',', start), rest.size());
    int32_t value = 0;
    const char* first = rest.data() + start;
    const char* last = rest.data() + comma;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) return engine::Color::White();
    channel = float(static_cast<uint32_t>(value) & 0xFF) / 255.0f;  // the low 8 bits
    start = comma + 1;
  }
  // The text's alpha is not read: a colour read back is opaque.
  return engine::Color(channels[0], channels[1], channels[2], 1.0f);
}

std::optional<int64_t> UserStore::ParseLong(std::string_view text) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}
