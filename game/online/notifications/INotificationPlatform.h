#pragma once
// Where local notifications are scheduled and cancelled, and the device registered with the
// push service: the device's own notification service, or nothing.
//
// NotificationsGoogle hands every schedule and cancel to a function of the current Android
// activity, here the engine's stand-in for the device's notifications; the Amazon platform
// works the same way. Registration with the push service has no body on any platform.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/online/notifications/NotificationData.h"
#include "game/online/wire/JsonValue.h"

class DuskNetter;

namespace DuskyNotifications {

class INotificationPlatform {
 public:
  virtual ~INotificationPlatform() = default;
  virtual std::string Name() const = 0;
  // The sound given to every notification the manager creates.
  virtual std::string DefaultSoundResource() const = 0;
  // Cancels the given notifications on the device.
  virtual void ClearLocalNotifications(const std::vector<NotificationData>& pNotifications) = 0;
  virtual void CreateLocalNotification(const NotificationData& pNotification) = 0;
  virtual void RegisterForNotifications(std::shared_ptr<DuskNetter> pDuskNetter) = 0;
  virtual void UnregisterForNotifications() = 0;
};

class NotificationsNull : public INotificationPlatform {
 public:
  std::string Name() const override { return "Null Platform"; }
  std::string DefaultSoundResource() const override { return "None.wav"; }
  void ClearLocalNotifications(const std::vector<NotificationData>&) override {}
  void CreateLocalNotification(const NotificationData&) override {}
  void RegisterForNotifications(std::shared_ptr<DuskNetter>) override {}
  void UnregisterForNotifications() override {}
};

class NotificationsGoogle : public INotificationPlatform {
 public:
  // The activity's two functions.
  static constexpr std::string_view kScheduleFunction = "scheduleLocalNotification";
  static constexpr std::string_view kCancelFunction = "cancelLocalNotification";

  NotificationsGoogle() = default;
  explicit NotificationsGoogle(std::vector<std::string> pProjectIds)
      : m_GoogleCloudMessagingProjectIds(std::move(pProjectIds)) {}

  std::string Name() const override { return "NotificationsGoogle"; }
  std::string DefaultSoundResource() const override { return "push_notification.mp3"; }
  // Each one as (id, minutes, body, title, sound).
  void ClearLocalNotifications(const std::vector<NotificationData>& pNotifications) override;
  // As (id, minutes, title, body, sound).
  void CreateLocalNotification(const NotificationData& pNotification) override;
  void RegisterForNotifications(std::shared_ptr<DuskNetter>) override {}
  void UnregisterForNotifications() override {}

  // Calls a function of the current activity with its arguments; an unknown function or
  // arguments of the wrong form are refused with an error line.
  virtual void CallActivityFunction(std::string_view methodName, const JsonList& args);

  // Lower-case hexadecimal, two digits per byte.
  static std::string ByteArrayToString(const std::vector<uint8_t>& ba);

  const std::vector<std::string>& ProjectIds() const { return m_GoogleCloudMessagingProjectIds; }

 private:
  std::vector<std::string> m_GoogleCloudMessagingProjectIds;
};

class NotificationsAmazon : public NotificationsGoogle {
 public:
  using NotificationsGoogle::NotificationsGoogle;
  std::string Name() const override { return "NotificationsAmazon"; }
  void RegisterForNotifications(std::shared_ptr<DuskNetter>) override {}
  void UnregisterForNotifications() override {}
};

}  // namespace DuskyNotifications
