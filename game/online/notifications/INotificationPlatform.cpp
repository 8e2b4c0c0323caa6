/*
 * Passes local notifications to the device through a call by function name with a positional
 * argument list. CreateLocalNotification and ClearLocalNotifications pack a notification into five
 * values, and CallActivityFunction checks and unpacks them before calling the device service. The
 * two functions take title and body in opposite order, so packing and unpacking must be changed
 * together.
 */
#include "game/online/notifications/INotificationPlatform.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Md5.h"
#include "engine/platform/LocalNotifications.h"

namespace DuskyNotifications {
namespace {

// A missing sound becomes an explicit null, which keeps the list at the five entries ReadArgs
// demands.
JsonValue SoundArg(const std::optional<std::string>& sound) {
  return sound ? JsonValue(*sound) : JsonValue(nullptr);
}

// The activity's arguments: (id, minutes, text, text, sound or null).
bool ReadArgs(const JsonList& args, int32_t& id, int32_t& minutes, std::string& first,
              std::string& second, std::optional<std::string>& sound) {
  if (args.size() != 5) return false;
  const auto* i = args[0].Get<int32_t>();
  const auto* m = args[1].Get<int32_t>();
  const auto* a = args[2].Get<std::string>();
  const auto* b = args[3].Get<std::string>();
  const auto* s = args[4].Get<std::string>();
  // Null is accepted for the sound only. The outputs are written after this check, so a refused
  // list leaves them untouched.
  if (!i || !m || !a || !b || (!s && !args[4].IsNull())) return false;
  id = *i;
  minutes = *m;
  first = *a;
  second = *b;
  sound = s ? std::optional<std::string>(*s) : std::nullopt;
  return true;
}

}  // namespace

void NotificationsGoogle::ClearLocalNotifications(
    const std::vector<NotificationData>& pNotifications) {
  for (const NotificationData& n : pNotifications)
    CallActivityFunction(kCancelFunction,
                         JsonList{JsonValue(n.id), JsonValue(n.minutes), JsonValue(n.body),
                                  JsonValue(n.title), SoundArg(n.sound)});
}

void NotificationsGoogle::CreateLocalNotification(const NotificationData& pNotification) {
  const NotificationData& n = pNotification;
  CallActivityFunction(kScheduleFunction,
                       JsonList{JsonValue(n.id), JsonValue(n.minutes), JsonValue(n.title),
                                JsonValue(n.body), SoundArg(n.sound)});
}

void NotificationsGoogle::CallActivityFunction(std::string_view methodName, const JsonList& args) {
  auto& device = engine::Engine::Current().Service<engine::LocalNotifications>();
  int32_t id = 0;
  int32_t minutes = 0;
  std::string first;
  std::string second;
  std::optional<std::string> sound;
  const bool read = ReadArgs(args, id, minutes, first, second, sound);
  if (read && methodName == kScheduleFunction) {
    // A list of (7, 30, "Hi", "Come back", null) is scheduled with the title "Hi" and the body
    // "Come back".
    device.Schedule({.id = id,
                     .minutes = minutes,
                     .title = std::move(first),
                     .body = std::move(second),
                     .sound = std::move(sound)});
  } else if (read && methodName == kCancelFunction) {
    // The same notification arrives here as (7, 30, "Come back", "Hi", null), so the first text is
    // the body.
    device.CancelNotification({.id = id,
                               .minutes = minutes,
                               .body = std::move(first),
                               .title = std::move(second),
                               .sound = std::move(sound)});
  } else {
    engine::Log::Error(std::string(Name()) + ": the activity has no function \"" +
                       std::string(methodName) + "\" taking " + std::to_string(args.size()) +
                       " such arguments");
  }
}

std::string NotificationsGoogle::ByteArrayToString(const std::vector<uint8_t>& ba) {
  // The bytes 10 and 255 give "0aff".
  return engine::ToHex(ba);
}

}  // namespace DuskyNotifications
