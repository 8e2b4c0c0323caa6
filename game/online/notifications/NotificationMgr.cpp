/*
 * Does the work behind the manager template: it turns a day offset and a time of day into a delay
 * in minutes, records the notification and hands it to the device. The pending list belongs to the
 * caller and is passed by reference; functions that change it load the stored one first if it is
 * still nothing. Creating and cancelling touch only that list and the platform, so the caller must
 * save afterwards. Without a platform the list is still kept and stored.
 */
#include "game/online/notifications/NotificationMgr.h"

#include <algorithm>
#include <limits>

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalNotifications.h"

namespace DuskyNotifications::detail {
namespace {

constexpr std::string_view kSettingsKey = kNotificationsKey;

engine::Prefs& Device() {
  return engine::Engine::Current().Service<engine::PrefsService>().Device();
}

// Far enough for any schedule, near enough that the sum stays inside 64 bits.
constexpr int64_t kFarDays = 1'000'000;

// (dayOffset days + timeHours hours + timeMinutes minutes) minus the time of day, with the
// milliseconds of now ignored.
int64_t SpanTicks(int64_t localNowTicks, int dayOffset, int timeHours, int timeMinutes) {
  // Each of the three parts is held to a million days either way before it is multiplied, so
  // extreme arguments cannot overflow the products.
  const int64_t days = std::clamp<int64_t>(dayOffset, -kFarDays, kFarDays);
  const int64_t hours = std::clamp<int64_t>(timeHours, -24 * kFarDays, 24 * kFarDays);
  const int64_t minutes = std::clamp<int64_t>(timeMinutes, -1440 * kFarDays, 1440 * kFarDays);
  const int64_t timeOfDay = localNowTicks % engine::kTicksPerDay;
  // Dropping the fraction of a second keeps a notification asked for in the current second: at
  // 08:50:00.7 a target of 08:50 gives a span of 0, not a negative one.
  const int64_t wholeSeconds = timeOfDay - timeOfDay % engine::kTicksPerSecond;
  return days * engine::kTicksPerDay + hours * engine::kTicksPerHour +
         minutes * engine::kTicksPerMinute - wholeSeconds;
}

// The span's whole minutes, truncated; below 2 gives 1.
int32_t DueMinutes(int64_t spanTicks) {
  // 119 seconds give 1 minute, and a span of 0 also becomes 1, the smallest delay a notification
  // may have.
  const int64_t minutes = spanTicks / engine::kTicksPerMinute;
  if (minutes < 2) return 1;
  return static_cast<int32_t>(std::min<int64_t>(minutes, std::numeric_limits<int32_t>::max()));
}

// Now plus the span as a local date-time, with the offset the zone has then.
std::string DueText(const engine::Clock& clock, int64_t localNowTicks, int64_t spanTicks) {
  const int64_t due = std::clamp(localNowTicks + spanTicks, engine::kMinTicks, engine::kMaxTicks);
  return engine::FormatDateTime(due, "H:mm:ss zzz dd/MM/yy ",
                                clock.Zone().UtcOffset(clock.LocalToUtc(due)));
}

}  // namespace

std::shared_ptr<INotificationPlatform> DevicePlatform(const std::vector<std::string>& pIds) {
  // The empty pointer is a normal result; the functions below test for it before each use.
  if (!engine::Engine::Current().Service<engine::LocalNotifications>().Available()) return {};
  return std::make_shared<NotificationsGoogle>(pIds);
}

int CreateNotification(std::optional<std::vector<NotificationData>>& lList,
                       INotificationPlatform* lPlatform, int& lNextId, const std::string& message,
                       int dayOffset, int timeHours, int timeMinutes, int notificationId) {
  if (!lList) lList = LoadNotifications();
  engine::Engine& e = engine::Engine::Current();
  const engine::Clock& clock = e.GetClock();
  const int64_t now = clock.LocalNowTicks();
  const int64_t span = SpanTicks(now, dayOffset, timeHours, timeMinutes);
  // Only a negative span counts as past. At 08:50:10 a target of 08:50 today gives -10 seconds and
  // is dropped, with nothing added to the list.
  if (span < 0) {
    Write(engine::LogType::Info,
          "[NotificationMgr] Ignored message as it is in the past:" + std::to_string(dayOffset) +
              "d " + std::to_string(timeHours) + "h " + std::to_string(timeMinutes) +
              "m Message:" + message,
          true);
    return -1;
  }
  // The automatic id is taken after the test for the past, so an ignored request does not use one
  // up. Ids are not compared with those in the list; a repeated id adds a second entry.
  const int id = notificationId == -1 ? lNextId++ : notificationId;
  Write(engine::LogType::Info,
        "[NotificationMgr] Creating local notification ID:" + std::to_string(id) +
            " for day:" + std::to_string(dayOffset) + " hour:" + std::to_string(timeHours) +
            " minute:" + std::to_string(timeMinutes) +
            " will be shown at: " + DueText(clock, now, span) + " with message: " + message + " ",
        true);
  NotificationData data;
  data.id = id;
  data.minutes = DueMinutes(span);
  data.body = message;
  data.title = e.Service<engine::Application>().ProductName();
  // The sound is filled in before the entry is stored and handed over, so the list and the
  // platform get the same data.
  if (lPlatform) data.sound = lPlatform->DefaultSoundResource();
  lList->push_back(data);
  if (lPlatform) lPlatform->CreateLocalNotification(data);
  return id;
}

std::vector<NotificationData> LoadNotifications() {
  std::vector<NotificationData> list;
  try {
    list = ReadNotificationList(Device().GetString(kSettingsKey));
  } catch (const std::exception& error) {
    // A damaged text costs the stored entries but does not stop the game; the next save writes
    // over it.
    Write(engine::LogType::Error,
          std::string("[NotificationMgr] The stored notifications do not read (") + error.what() +
              "); starting with none",
          true);
    list.clear();
  }
  Write(engine::LogType::Info,
        "[NotificationMgr] Loaded " + std::to_string(list.size()) + " notifications", true);
  return list;
}

void SaveNotifications(const std::vector<NotificationData>& lList) {
  engine::Prefs& device = Device();
  device.SetString(kSettingsKey, WriteNotificationList(lList));
  // A pause may be the last the game hears before the device ends it.
  device.Save();
  Write(engine::LogType::Info,
        "[NotificationMgr] Saved " + std::to_string(lList.size()) + " notifications", true);
}

void CancelPending(std::optional<std::vector<NotificationData>>& lList,
                   INotificationPlatform* lPlatform) {
  if (!lList) lList = LoadNotifications();
  // The platform needs the entries to know what to cancel, so the list is emptied only afterwards.
  // Loading it first also brings in notifications left pending by an earlier run.
  if (lPlatform) lPlatform->ClearLocalNotifications(*lList);
  lList->clear();
}

void Write(engine::LogType lType, std::string_view pMsg, bool pLogToConsole) {
  // The flag silences warnings and errors too.
  if (!pLogToConsole) return;
  switch (lType) {
    case engine::LogType::Warning:
      engine::Log::Warning(pMsg);
      break;
    case engine::LogType::Error:
      engine::Log::Error(pMsg);
      break;
    default:
      engine::Log::Info(pMsg);
      break;
  }
}

}  // namespace DuskyNotifications::detail
