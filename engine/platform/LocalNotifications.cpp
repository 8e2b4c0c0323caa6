/*
 * Files each scheduled notification twice, as pending and in a history; cancelling touches only
 * the pending list. Nothing here acts when a due time passes, so an entry stays pending until it
 * is replaced or cancelled.
 */
#include "engine/platform/LocalNotifications.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

std::string SoundText(const std::optional<std::string>& sound) {
  return sound ? *sound : std::string("none");
}

}  // namespace

LocalNotifications::LocalNotifications(Engine& engine) : engine_(engine) {}

void LocalNotifications::Schedule(Notification notification) {
  const Clock& clock = engine_.GetClock();
  // Widened to 64 bits before multiplying, as 32-bit milliseconds would overflow past 35,791
  // minutes. 50 minutes add 3,000,000 ms.
  notification.dueUtcMs = clock.UtcNowMs() + int64_t(notification.minutes) * 60'000;
  Log::Info("LocalNotifications: scheduled " + std::to_string(notification.id) + " in " +
            std::to_string(notification.minutes) + " min, due " +
            FormatDateTime(EpochMsToTicks(notification.dueUtcMs), "yyyy-MM-dd HH:mm:ss") +
            " UTC, title \"" + notification.title + "\", body \"" + notification.body +
            "\", sound " + SoundText(notification.sound));
  // Dropping the same id first keeps at most one pending entry per id; the replacement moves to
  // the end.
  std::erase_if(pending_, [&](const Notification& n) { return n.id == notification.id; });
  pending_.push_back(notification);
  scheduled_.push_back(std::move(notification));
}

void LocalNotifications::CancelNotification(Cancel cancel) {
  const auto removed =
      std::erase_if(pending_, [&](const Notification& n) { return n.id == cancel.id; });
  Log::Info("LocalNotifications: cancelled " + std::to_string(cancel.id) +
            (removed ? "" : " (not pending)"));
  // Recorded even when nothing was pending under the id.
  cancelled_.push_back(std::move(cancel));
}

void LocalNotifications::RegisterForPush(std::string client) {
  Log::Info("LocalNotifications: registered for push notifications by " + client);
  registrations_.push_back(std::move(client));
}

}  // namespace engine
