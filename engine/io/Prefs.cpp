/*
 * Keeps typed values in a sorted map in memory and mirrors them in a JSON file. The constructor
 * loads the file; the setters pass through Entry, which finds or makes the key, and a real change
 * sets dirty_ and moves revision_ on. Save turns the whole map into text and clears dirty_ only
 * once the file has been written, so a failed save can be repeated. PrefsService opens its two
 * stores on first use from one directory, which must be settled before then, and saves them when
 * it is destroyed.
 */
#include "engine/io/Prefs.h"

#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/JsonText.h"
#include "engine/io/Utf.h"

namespace engine {
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr int kFormat = 1;
constexpr const char* kIntSection = "int";
constexpr const char* kFloatSection = "float";
constexpr const char* kStringSection = "string";
constexpr const char* kNaN = "NaN";
constexpr const char* kInfinity = "Infinity";
constexpr const char* kMinusInfinity = "-Infinity";

std::string Quoted(const fs::path& path) {
  return "'" + path.native() + "'";
}

// Keeps memory and file in agreement: the file can only hold valid UTF-8.
std::string Sanitized(std::string_view text, std::string_view what, std::string_view key) {
  if (IsValidUtf8(text)) return std::string(text);
  std::string fixed = Utf32ToUtf8(Utf8ToUtf32(text));
  // The key may itself be the bad text, so it takes the same round trip through code points before
  // it enters the log line.
  Log::Warning("Prefs: " + std::string(what) + " of key '" + Utf32ToUtf8(Utf8ToUtf32(key)) +
               "' is not valid UTF-8; bad bytes were replaced");
  return fixed;
}

void AppendInt(std::string& out, int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room and its error code is not read.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// A JSON string as the JSON library writes it with UTF-8 kept: quotes, backslashes and
// control characters escaped, everything else as it is (the store holds valid UTF-8 only).
void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (const char c : text) {
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out.append("\\u00");
          out.push_back(kHex[static_cast<unsigned char>(c) >> 4]);
          out.push_back(kHex[c & 15]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

// A float as the JSON library writes the double it widens to: the shortest digits that read
// back the same double, plain up to 15 digits before the point ("250.0", "0.001"), else with
// an exponent ("1e+20", "1.5e-07"). NaN and the infinities are the section's words.
void AppendFloat(std::string& out, float value) {
  if (std::isnan(value) || std::isinf(value)) {
    AppendJsonString(out, std::isnan(value) ? kNaN : value > 0 ? kInfinity : kMinusInfinity);
    return;
  }
  const double d = double(value);
  if (d == 0) {
    // The sign bit is asked because -0 == 0 holds, while Put treats the two as different values.
    out.append(std::signbit(d) ? "-0.0" : "0.0");
    return;
  }
  // A double needs at most 17 digits here, so with sign, point and a three-digit exponent the text
  // is no longer than 24 characters.
  char buffer[40];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific);
  // buffer: [-]d[.ddd]e(+|-)xx
  std::string_view text(buffer, size_t(result.ptr - buffer));
  if (text.front() == '-') {
    out.push_back('-');
    text.remove_prefix(1);
  }
  const size_t e = text.find('e');
  // Splits the number into bare digits and a point position: 12.5 arrives as "1.25e+01" and
  // becomes digits "125", count 3 and n 2.
  char digits[24];
  int count = 0;
  for (char c : text.substr(0, e))
    if (c != '.') digits[count++] = c;
  int exponent = 0;
  // from_chars accepts a minus but not a plus, so a plus is stepped over.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
  const int n = exponent + 1;  // digits before the point
  constexpr int kMinExp = -4, kMaxExp = 15;
  if (count <= n && n <= kMaxExp) {
    // A whole number is filled up with zeros: 250 has digits "25" and n 3, giving "25", one "0"
    // and ".0". The ".0" keeps it a floating-point number for a JSON reader.
    out.append(digits, size_t(count)).append(size_t(n - count), '0').append(".0");
  } else if (0 < n && n <= kMaxExp) {
    // The point falls inside the digits: "125" with n 2 gives "12.5".
    out.append(digits, size_t(n)).push_back('.');
    out.append(digits + n, size_t(count - n));
  } else if (kMinExp < n && n <= 0) {
    // The point falls before the digits: 0.0625 has digits "625" and n -1, giving "0.", one "0"
    // and "625".
    out.append("0.").append(size_t(-n), '0').append(digits, size_t(count));
  } else {
    out.push_back(digits[0]);
    if (count > 1) out.append(".").append(digits + 1, size_t(count - 1));
    out.push_back('e');
    // n counts digits before the point, one more than the exponent with a single leading digit. 2
    // to the power -14 has n -4, just outside the plain range, and is written "6.103515625e-05",
    // its exponent padded to two digits.
    const int shown = n - 1;
    out.push_back(shown < 0 ? '-' : '+');
    const int magnitude = shown < 0 ? -shown : shown;
    if (magnitude < 10) out.push_back('0');
    AppendInt(out, magnitude);
  }
}

// Reads what AppendFloat writes, and whole numbers too. The range is checked on the double, since
// converting one beyond the float range is undefined behaviour; `out` is left alone when the
// answer is false.
bool DecodeFloat(const Json& json, float& out) {
  if (json.is_number()) {
    const double d = json.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) {
      return false;
    }
    out = float(d);
    return true;
  }
  if (!json.is_string()) return false;
  const auto& text = json.get_ref<const std::string&>();
  if (text == kNaN) {
    out = std::numeric_limits<float>::quiet_NaN();
  } else if (text == kInfinity) {
    out = std::numeric_limits<float>::infinity();
  } else if (text == kMinusInfinity) {
    out = -std::numeric_limits<float>::infinity();
  } else {
    return false;
  }
  return true;
}

bool DecodeInt(const Json& json, int32_t& out) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // The JSON library calls an unsigned value an integer as well, so this case comes first: read as
  // int64_t, 18446744073709551615 would turn into -1 and pass the range check. A value with a
  // fraction part, even 3.0, is refused further down.
  if (json.is_number_unsigned()) {
    const uint64_t u = json.get<uint64_t>();
    if (u > uint64_t(kMax)) return false;
    out = int32_t(u);
    return true;
  }
  if (!json.is_number_integer()) return false;
  const int64_t i = json.get<int64_t>();
  if (i < kMin || i > kMax) return false;
  out = int32_t(i);
  return true;
}

// A temporary file younger than this may be another process's save in flight.
constexpr auto kStaleTemporaryAge = std::chrono::minutes(1);

// Leftovers of saves that were cut short; the atomic write names them ".<file>.tmp-<random>".
void RemoveStaleTemporaries(const fs::path& path) {
  const std::string prefix = "." + path.filename().native() + ".tmp-";
  // A bare file name has an empty parent path, which cannot be listed, so the current directory is
  // named outright.
  const fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code error;
  fs::directory_iterator it(directory, error);
  if (error) return;
  // A failed removal leaves its reason in `error`; a successful increment clears it, so one
  // stubborn file does not end the sweep.
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) return;
    const std::string name = it->path().filename().native();
    if (!name.starts_with(prefix) || !it->is_regular_file(error)) continue;
    const fs::file_time_type written = fs::last_write_time(it->path(), error);
    if (!error && fs::file_time_type::clock::now() - written > kStaleTemporaryAge)
      fs::remove(it->path(), error);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Prefs

Prefs::Prefs(fs::path path) : path_(std::move(path)), file_(path_) {
  Load();
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it != values_.end())
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(fallback);
}

int32_t Prefs::GetInt(std::string_view key, int32_t fallback) const {
  auto it = values_.find(key);
  if (it != values_.end())
    if (auto* i = std::get_if<int32_t>(&it->second)) return *i;
  return fallback;
}

// An int beyond 2 to the power 24 may be rounded on the way: 16777217 answers 16777216. The stored
// entry stays an int.
float Prefs::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  if (auto* i = std::get_if<int32_t>(&it->second)) return float(*i);
  return fallback;
}

// Valid text takes the path that reuses the entry's buffer; only repaired text is built as a new
// string first.
void Prefs::SetString(std::string_view key, std::string_view value) {
  if (IsValidUtf8(value)) return PutText(key, value);
  Put(key, Sanitized(value, "the text", key));
}

void Prefs::SetInt(std::string_view key, int32_t value) {
  Put(key, value);
}

void Prefs::SetFloat(std::string_view key, float value) {
  Put(key, value);
}

bool Prefs::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

// The removed node goes to spares_, from which Entry takes nodes for new keys. A key that is not
// held changes neither dirty_ nor revision_, so no save follows.
void Prefs::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  spares_.Erase(values_, it);
  dirty_ = true;
  ++revision_;
}

// Unlike DeleteKey, this hands nothing to spares_: the room of the dropped entries is given back.
void Prefs::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
  ++revision_;
}

// The current store is written into saveText_ only to learn its length; the next save overwrites
// it. Ten keys of 20 bytes with texts of 100 add 10 * (20 + 100 + 24) = 1440 bytes. A text entry's
// own punctuation is 12 characters: comma, line break, four spaces, four quotes, colon and space.
// Neither dirty_ nor revision_ moves.
void Prefs::ReserveKeys(size_t count, size_t keyLength, size_t textLength) {
  spares_.Reserve(count, keyLength, [textLength] {
    std::string text;
    text.reserve(textLength);
    return Value(std::move(text));
  });
  // Each new entry adds its key, its value and some punctuation to the saved text.
  WriteText(saveText_);
  saveText_.reserve(saveText_.size() + count * (keyLength + textLength + 24));
}

void Prefs::ReserveText(std::string_view key, size_t capacity) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  if (auto* s = std::get_if<std::string>(&it->second)) s->reserve(capacity);
}

std::map<std::string, Prefs::Value, std::less<>>::iterator Prefs::Entry(std::string_view rawKey,
                                                                        bool& made) {
  // A key already held is found without a copy of its name.
  std::string sanitized;
  if (!IsValidUtf8(rawKey)) sanitized = Sanitized(rawKey, "the name", rawKey);
  // An empty `sanitized` stands for a name that needed no repair.
  const std::string_view key = sanitized.empty() ? rawKey : std::string_view(sanitized);
  auto it = values_.find(key);
  made = it == values_.end();
  if (made) it = spares_.Insert(values_, key);
  return it;
}

void Prefs::Put(std::string_view rawKey, Value value) {
  bool made = false;
  Value& old = Entry(rawKey, made)->second;
  // A fresh entry is never "the same", whatever value it starts with; otherwise a new key set to
  // just that value would be taken for unchanged and not be saved. Equal indexes mean equal types,
  // so the std::get below cannot throw, and int 1 replaced by float 1 counts as a change.
  bool same = !made && old.index() == value.index();
  if (same) {
    // Floats compare by bits so NaN and -0 count as values of their own.
    if (auto* f = std::get_if<float>(&old)) {
      same = std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(value));
    } else {
      same = old == value;
    }
  }
  if (same) return;
  old = std::move(value);
  dirty_ = true;
  ++revision_;
}

void Prefs::PutText(std::string_view rawKey, std::string_view text) {
  bool made = false;
  Value& old = Entry(rawKey, made)->second;
  auto* s = std::get_if<std::string>(&old);
  if (!made && s && *s == text) return;
  // Assigning in place keeps the string's capacity, so memory is allocated only when the text
  // outgrows it. An entry of another type has no string to reuse and gets a new one.
  if (s) {
    s->assign(text.data(), text.size());
  } else {
    old = std::string(text);
  }
  dirty_ = true;
  ++revision_;
}

void Prefs::WriteText(std::string& text) const {
  // Written by hand into a kept buffer, as the JSON library would write it (two-space
  // indents, keys in order): the profile saves during a run, and a save should not allocate.
  text.clear();
  text.append("{\n  \"format\": ");
  AppendInt(text, kFormat);
  // Each call walks the whole map and picks the values of one type, so the sections need no maps
  // of their own. `first` places the commas and also tells an empty section, which closes on the
  // same line as "{}".
  const auto section = [&](const char* name, auto&& holds, auto&& write) {
    text.append(",\n  \"").append(name).append("\": {");
    bool first = true;
    for (const auto& [key, value] : values_) {
      if (!holds(value)) continue;
      text.append(first ? "\n    " : ",\n    ");
      first = false;
      AppendJsonString(text, key);
      text.append(": ");
      write(value);
    }
    text.append(first ? "}" : "\n  }");
  };
  section(
      kIntSection, [](const Value& v) { return std::holds_alternative<int32_t>(v); },
      [&](const Value& v) { AppendInt(text, std::get<int32_t>(v)); });
  section(
      kFloatSection, [](const Value& v) { return std::holds_alternative<float>(v); },
      [&](const Value& v) { AppendFloat(text, std::get<float>(v)); });
  section(
      kStringSection, [](const Value& v) { return std::holds_alternative<std::string>(v); },
      [&](const Value& v) { AppendJsonString(text, std::get<std::string>(v)); });
  text.append("\n}\n");
}

// A store without changes answers true before anything else is looked at, even one without a file.
// An early return on failure leaves dirty_ set, so the next call tries again.
bool Prefs::Save() {
  if (!dirty_) return true;
  if (path_.empty()) {
    Log::Error("Prefs: a store without a file cannot be saved");
    return false;
  }
  // Only Load resets unopened_, and only the constructor calls Load, so the refusal lasts; it
  // comes before any writing so that the unread file is not replaced.
  if (unopened_) {
    if (!saveFailing_)
      Log::Error("Prefs: the store " + Quoted(path_) +
                 " could not be opened, so it is not saved over; its changes stay in memory");
    saveFailing_ = true;
    return false;
  }
  std::string& text = saveText_;
  WriteText(text);
  // A store that keeps failing (a full or read-only disk) is reported once,
  // and again when it saves.
  std::string& failure = saveFailure_;
  if (!file_.Write(text, failure)) {
    if (!saveFailing_)
      Log::Error("Prefs: the store could not be saved and keeps its changes: " + failure);
    saveFailing_ = true;
    return false;
  }
  if (saveFailing_) Log::Info("Prefs: " + path_.string() + " saved again");
  saveFailing_ = false;
  dirty_ = false;
  return true;
}

// Ends in one of four ways: loaded, empty because there is no file, empty with the file left in
// place (KeepUnopened), or empty with the file renamed (MoveAside). Entries go straight into
// values_, and MoveAside clears them, so a file that fails halfway leaves no partial store.
void Prefs::Load() {
  values_.clear();
  ++revision_;
  dirty_ = false;
  unopened_ = false;
  if (path_.empty()) return;
  RemoveStaleTemporaries(path_);

  // What cannot be opened is not known to be lost: it stays where it is, untouched.
  std::error_code error;
  const fs::file_status status = fs::status(path_, error);
  // A missing file may be reported through `error` as well, so the type is asked first; the other
  // way round, a first run would look like a file that cannot be opened.
  if (status.type() == fs::file_type::not_found) return;
  if (error) return KeepUnopened(error.message());
  if (!fs::is_regular_file(status)) return KeepUnopened("it is not a regular file");

  std::string failure;
  const std::optional<std::string> text = ReadText(path_, failure);
  if (!text) return KeepUnopened(failure);
  Json doc;
  if (std::string why; !ParseJsonText(*text, doc, why)) {
    return MoveAside("it is not valid JSON (" + why + ")");
  }
  if (!doc.is_object()) return MoveAside("it is not a JSON object");
  auto format = doc.find("format");
  // The JSON library finds 1.0 equal to 1, so the integer test is what refuses a format written
  // that way.
  if (format == doc.end() || !format->is_number_integer() || *format != kFormat) {
    return MoveAside("it has no known format number");
  }

  for (const auto& [section, members] : doc.items()) {
    if (section == "format") continue;
    const bool known =
        section == kIntSection || section == kFloatSection || section == kStringSection;
    // WriteText knows only the three sections, so an unknown one, if skipped here, would vanish
    // with the next save.
    if (!known) return MoveAside("it has an unknown member '" + section + "'");
    if (!members.is_object()) return MoveAside("its '" + section + "' member is not an object");
    for (const auto& [key, json] : members.items()) {
      Value value;
      if (section == kIntSection) {
        int32_t i = 0;
        if (!DecodeInt(json, i)) return MoveAside("key '" + key + "' is not a 32-bit integer");
        value = i;
      } else if (section == kFloatSection) {
        float f = 0;
        if (!DecodeFloat(json, f)) return MoveAside("key '" + key + "' is not a float");
        value = f;
      } else {
        if (!json.is_string()) return MoveAside("key '" + key + "' is not a text");
        value = json.get<std::string>();
      }
      // A key repeated inside one section was already merged by the parser, so emplace fails only
      // when two sections share a key, such as "Coins" under both "int" and "string".
      if (!values_.emplace(key, std::move(value)).second) {
        return MoveAside("key '" + key + "' has more than one type");
      }
    }
  }
}

// Setting unopened_ is what makes Save refuse; the getters and setters work on as usual in memory.
void Prefs::KeepUnopened(std::string_view reason) {
  unopened_ = true;
  Log::Error("Prefs: the store " + Quoted(path_) + " cannot be opened (" + std::string(reason) +
             "); the file is left as it is and the game runs on an empty store in memory");
}

void Prefs::MoveAside(std::string_view reason) {
  values_.clear();
  const std::string base = path_.native() + ".corrupt";
  fs::path target = base;
  std::error_code error;
  // Looks for the first free name: ".corrupt", then ".corrupt.1", ".corrupt.2" and so on.
  // symlink_status does not follow links, so a link whose target is gone still counts as a taken
  // name.
  for (int n = 1; fs::exists(fs::symlink_status(target, error)); ++n) {
    target = base + "." + std::to_string(n);
  }
  std::string line = "Prefs: the store " + Quoted(path_) + " is lost (" + std::string(reason) +
                     "); it starts empty";
  if (MoveFile(path_, target)) {
    line += " and the old file was moved to " + Quoted(target);
  } else {
    line += " and the old file could not be moved aside";
  }
  Log::Error(line);
}

// ---------------------------------------------------------------------------
// PrefsService

PrefsService::PrefsService(Engine& /*engine*/) {}

// Nobody is left to read the answer, so a failure here shows only in the log line that Save
// writes.
PrefsService::~PrefsService() {
  SaveAll();
}

// What counts is an open store, not an earlier question: a default already answered by
// DataDirectory can still be replaced while both stores are closed.
void PrefsService::SetDataDirectory(fs::path directory) {
  if (device_ || profile_) {
    Log::Warning("PrefsService: the data directory cannot change once a store is open; " +
                 Quoted(directory) + " is ignored");
    return;
  }
  directory_ = std::move(directory);
  directoryKnown_ = true;
}

const fs::path& PrefsService::DataDirectory() {
  // The flag, not an empty path, tells whether the directory is settled, so an empty path set on
  // purpose is kept and the default is looked up at most once.
  if (!directoryKnown_) {
    directory_ = DefaultDataDirectory();
    directoryKnown_ = true;
  }
  return directory_;
}

// The store is emplaced once and not reset afterwards, so the reference holds as long as the
// service does.
Prefs& PrefsService::Device() {
  if (!device_) device_.emplace(Open(kDeviceFile));
  return *device_;
}

Prefs& PrefsService::Profile() {
  if (!profile_) profile_.emplace(Open(kProfileFile));
  return *profile_;
}

bool PrefsService::SaveAll() {
  bool ok = true;
  if (device_) ok = device_->Save() && ok;
  // Save stands before `&& ok` so that it runs even when the device store has failed; the other
  // order would skip the profile.
  if (profile_) ok = profile_->Save() && ok;
  return ok;
}

Prefs PrefsService::Open(std::string_view file) {
  const fs::path& directory = DataDirectory();
  // The stores still work without a directory, but once one of them has changed, its Save and
  // therefore SaveAll answer false.
  if (directory.empty()) {
    Log::Error("PrefsService: no data directory is known; the store '" + std::string(file) +
               "' is kept in memory only");
    return Prefs(fs::path());
  }
  // The profile holds purchases and identifiers: only the player may look inside.
  CreatePrivateDirectories(directory);
  return Prefs(directory / file);
}

}  // namespace engine
