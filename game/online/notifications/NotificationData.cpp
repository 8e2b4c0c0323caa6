/*
 * Converts a notification to and from JSON and keeps a whole list as one text. Writing encodes
 * twice: ToJson makes an object, its JSON text becomes a string, and those strings form the outer
 * array. Reading undoes the two layers in reverse, and the first entry that fails ends the whole
 * read with an exception, so a caller gets the complete list or none of it.
 */
#include "game/online/notifications/NotificationData.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "game/online/wire/WireJson.h"

namespace DuskyNotifications {
namespace {

// A whole number in the text form of a value: its digits with an optional sign, spaces around
// allowed, within 32 bits.
int32_t WholeNumber(const JsonValue& value, std::string_view member) {
  std::string text;
  if (const auto* i = value.Get<int64_t>()) {
    text = std::to_string(*i);
  } else if (const auto* d = value.Get<double>()) {
    // Only a finite double without a fraction gets a text, so 5.0 becomes "5" while 5.5 stays
    // empty and is refused below. The bound of 1e10 keeps the cast to int64_t defined; from_chars
    // then applies the 32-bit limit.
    if (std::isfinite(*d) && *d == std::trunc(*d) && std::abs(*d) < 1e10)
      text = std::to_string(static_cast<int64_t>(*d));
  } else if (const auto* s = value.Get<std::string>()) {
    text = *s;
  }
  std::string_view view(text);
  while (!view.empty() && (view.front() == ' ' || view.front() == '\t')) view.remove_prefix(1);
  while (!view.empty() && (view.back() == ' ' || view.back() == '\t')) view.remove_suffix(1);
  // from_chars accepts a minus sign but neither a plus sign nor leading spaces, hence the trimming
  // first.
  if (!view.empty() && view.front() == '+') view.remove_prefix(1);
  int32_t out = 0;
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), out);
  // The end must be reached as well, or "5x" would read as 5.
  if (view.empty() || error != std::errc() || end != view.data() + view.size())
    throw DuskNetException("\"" + std::string(member) + "\" is not a whole number");
  return out;
}

std::optional<std::string> Text(const JsonValue& value, std::string_view member) {
  if (value.IsNull()) return std::nullopt;
  if (const auto* s = value.Get<std::string>()) return *s;
  throw DuskNetException("\"" + std::string(member) + "\" is not a text");
}

const JsonValue& Member(const JsonMap& map, std::string_view member) {
  const JsonValue* value = map.Find(member);
  if (!value) throw DuskNetException("a notification lacks \"" + std::string(member) + "\"");
  return *value;
}

}  // namespace

JsonMap NotificationData::ToJson() const {
  JsonMap map;
  map.Set("id", JsonValue(id));
  map.Set("minutes", JsonValue(minutes));
  map.Set("body", JsonValue(body));
  map.Set("title", JsonValue(title));
  // Nothing is written as null, not left out, because FromJson demands that the member exist.
  map.Set("sound", sound ? JsonValue(*sound) : JsonValue(nullptr));
  return map;
}

NotificationData NotificationData::FromJson(const JsonValue& value) {
  const JsonMap* map = value.Get<JsonMap>();
  if (!map) throw DuskNetException("a notification is not a JSON object");
  NotificationData data;
  data.id = WholeNumber(Member(*map, "id"), "id");
  data.minutes = WholeNumber(Member(*map, "minutes"), "minutes");
  data.body = Text(Member(*map, "body"), "body").value_or("");
  data.title = Text(Member(*map, "title"), "title").value_or("");
  data.sound = Text(Member(*map, "sound"), "sound");
  return data;
}

std::string WriteNotificationList(const std::vector<NotificationData>& list) {
  JsonList texts;
  texts.reserve(list.size());
  for (const NotificationData& n : list) texts.emplace_back(WireJson::Write(n.ToJson()));
  return WireJson::Write(JsonValue(std::move(texts)));
}

std::vector<NotificationData> ReadNotificationList(std::string_view stored) {
  std::vector<NotificationData> list;
  // An empty text is not valid JSON, so it must be caught before Parse.
  if (stored.empty()) return list;
  const JsonValue parsed = WireJson::Parse(stored);
  const JsonList* texts = parsed.Get<JsonList>();
  if (!texts) throw DuskNetException("the stored list is not a JSON array");
  for (const JsonValue& entry : *texts) {
    const std::string* text = entry.Get<std::string>();
    if (!text) throw DuskNetException("an entry of the stored list is not a text");
    list.push_back(NotificationData::FromJson(WireJson::Parse(*text)));
  }
  return list;
}

}  // namespace DuskyNotifications
