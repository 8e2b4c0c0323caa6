#pragma once
// One local notification and the stored form of the list of those still pending: a JSON array
// of strings, each the JSON text of one notification whose members come in the order "id",
// "minutes", "body", "title", "sound".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/online/wire/JsonValue.h"

namespace DuskyNotifications {

struct NotificationData {
  int32_t id = 0;
  // From its creation until it is due; at least 1.
  int32_t minutes = 1;
  std::string body{};
  // The application's product name.
  std::string title{};
  // A sound resource, or nothing.
  std::optional<std::string> sound{};

  JsonMap ToJson() const;
  // Every member must be there. "id" and "minutes" are read from the text of their values as
  // whole numbers, so 5 and "5" read alike; the texts are strings or null (read as empty,
  // for "sound" as nothing). Raises a DuskNetException otherwise.
  static NotificationData FromJson(const JsonValue& value);

  bool operator==(const NotificationData&) const = default;
};

// The stored form of a list.
std::string WriteNotificationList(const std::vector<NotificationData>& list);
// An empty text is an empty list. Raises a DuskNetException when the text is not JSON, is not
// an array of strings, or holds a notification that does not read.
std::vector<NotificationData> ReadNotificationList(std::string_view stored);

}  // namespace DuskyNotifications
