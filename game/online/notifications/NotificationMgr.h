#pragma once
// The generic base of a game's notification manager (over the manager's own class): the list
// of pending local notifications, kept in the device store, the creation of one notification
// at a time of day some days ahead, and what happens to the list when the application pauses,
// resumes and quits. The derived manager defines the schedule (CreateLocalNotifications) and
// answers NotificationsEnabled().
//
// The list is nothing until it is first needed; every path that creates or clears loads it
// first, so a later load never replaces new entries. Every notification kept goes to the
// platform at once. The creation step cancels what is pending on the platform, empties the
// list, runs the schedule and saves. A resume cancels and empties the list and saves; a
// pause or quit runs the creation step when notifications are on and none are pending, then
// saves.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "game/foundation/base/SingletonBehaviour.h"
#include "game/online/notifications/INotificationPlatform.h"
#include "game/online/notifications/NotificationData.h"

class DuskNetter;

namespace DuskyNotifications {

// The parts of the base that do not depend on the manager's class.
namespace detail {

inline constexpr std::string_view kNotificationsKey =
    "com.duskyvole.localnotifications.notifications";
// The device's notification platform, or nothing when the device offers none.
std::shared_ptr<INotificationPlatform> DevicePlatform(const std::vector<std::string>& pIds);
// Appends a notification to the list (loading it first when it is nothing) and hands it to
// the platform; answers its id, or -1 when its time lies in the past. lNextId is the next
// automatic id.
int CreateNotification(std::optional<std::vector<NotificationData>>& lList,
                       INotificationPlatform* lPlatform, int& lNextId, const std::string& message,
                       int dayOffset, int timeHours, int timeMinutes, int notificationId);
std::vector<NotificationData> LoadNotifications();
void SaveNotifications(const std::vector<NotificationData>& lList);
// Cancels the list on the platform and empties it, loading it first when it is nothing.
void CancelPending(std::optional<std::vector<NotificationData>>& lList,
                   INotificationPlatform* lPlatform);
void Write(engine::LogType lType, std::string_view pMsg, bool pLogToConsole);

}  // namespace detail

template <class T>
class NotificationMgr : public SingletonBehaviour<T> {
 public:
  static constexpr std::string_view kSettingsKey_Notifications = detail::kNotificationsKey;
  static constexpr bool logToConsole = true;

  void Awake() override {
    SingletonBehaviour<T>::Awake();
    m_NotificationPlatform = detail::DevicePlatform(m_GoogleCloudMessagingProjectIds);
  }
  void Start() override {}
  void OnApplicationQuit() override {
    CreateWhenNonePending();
    SaveNotifications();
  }
  void OnApplicationPause(bool isPaused) override {
    if (!isPaused) {
      ClearLocalNotifications();
      return;
    }
    CreateWhenNonePending();
    SaveNotifications();
  }
  // The game's schedule.
  virtual void CreateLocalNotifications() = 0;

  void Fields(engine::FieldVisitor& v) override {
    engine::Behaviour::Fields(v);
    v.Field("m_GoogleCloudMessagingProjectIds", m_GoogleCloudMessagingProjectIds);
  }

  // The id of the created notification, or -1 when its time lies in the past. An id of -1
  // takes the next automatic one.
  int CreateNotification(const std::string& message, int dayOffset, int timeHours, int timeMinutes,
                         int notificationId = -1) {
    return detail::CreateNotification(pendingNotifications, m_NotificationPlatform.get(),
                                      nextNotificationId, message, dayOffset, timeHours,
                                      timeMinutes, notificationId);
  }
  int CreateUniqueNotificationId() { return nextNotificationId++; }
  bool HasCreatedNotitifications() const {
    return pendingNotifications && !pendingNotifications->empty();
  }
  void ClearLocalNotifications() {
    Log("[NotificationMgr] Clearing all notifications", logToConsole);
    detail::CancelPending(pendingNotifications, m_NotificationPlatform.get());
    SaveNotifications();
  }
  void Test() { ClearLocalNotifications(); }
  void LoadNotifications() { pendingNotifications = detail::LoadNotifications(); }
  void SaveNotifications() {
    if (pendingNotifications) detail::SaveNotifications(*pendingNotifications);
  }

  // Registration with the push service has no body; the device never counts as registered.
  virtual bool IsRegistered() const { return m_IsRegistered; }
  virtual void RegisterForNotifications(std::shared_ptr<DuskNetter>,
                                        const std::string& /*pLocalisation2CharCode*/) {}
  virtual void UnregisterForNotifications() {}

  // The creation step.
  void CreateLocalNotificationsInternal() {
    detail::CancelPending(pendingNotifications, m_NotificationPlatform.get());
    CreateLocalNotifications();
    SaveNotifications();
  }

  static void Log(std::string_view pMsg, bool pLogToConsole) {
    detail::Write(engine::LogType::Info, pMsg, pLogToConsole);
  }
  static void LogWarning(std::string_view pMsg, bool pLogToConsole) {
    detail::Write(engine::LogType::Warning, pMsg, pLogToConsole);
  }
  static void LogError(std::string_view pMsg, bool pLogToConsole) {
    detail::Write(engine::LogType::Error, pMsg, pLogToConsole);
  }

  // Scene values: the cloud-messaging projects; nothing reads them but the platform's copy.
  std::vector<std::string> m_GoogleCloudMessagingProjectIds;

  // Nothing until loaded.
  std::optional<std::vector<NotificationData>> pendingNotifications;
  int nextNotificationId = 0;
  std::shared_ptr<INotificationPlatform> m_NotificationPlatform;

 protected:
  bool m_IsRegistered = false;

 private:
  void CreateWhenNonePending() {
    if (static_cast<const T&>(*this).NotificationsEnabled() && !HasCreatedNotitifications())
      CreateLocalNotificationsInternal();
  }
};

}  // namespace DuskyNotifications
