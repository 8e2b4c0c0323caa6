#pragma once
// The game's notification manager: the player's on/off setting in the profile and the
// reminder schedule, a morning series at 08:50 and an evening series at 17:30 over the days
// the scene object names, with texts drawn from the localisation tables.
//
// Notifications stay off until the game-over panel's third display enables them, unless the
// scene object starts them on; the setting is stored at the first start either way. The
// debug console gets "Debug Notification", which asks for one a minute from now.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "game/online/notifications/NotificationMgr.h"

class DuskNetter;

class NotificationManager : public DuskyNotifications::NotificationMgr<NotificationManager> {
 public:
  // The first id of each series.
  static constexpr int sMorningID = 1;
  static constexpr int sEveningID = 100;

  void Start() override;
  void Fields(engine::FieldVisitor& v) override;

  bool NotificationsEnabled() const { return m_NotifsEnabled; }
  // Turns local notifications on, in the profile too.
  virtual void EnableLocalNotifications();
  // The creation step: cancels what is pending, runs the schedule and saves.
  virtual void TriggerCreateNotifications();
  // The morning and evening series.
  void CreateLocalNotifications() override;
  // The text key at lIndex modulo the count of the series' keys; "" when it has none.
  std::string MorningNotification(int lIndex) const;
  std::string EveningNotification(int lIndex) const;
  void CheckForLaunchFromNotification() {}
  // The console's "Debug Notification": "Test Notification" a minute from now, today.
  void DebugNotification();

  // Scene values.
  std::vector<std::string> pMorningNotificaitionIds;
  std::vector<std::string> pEveningNotificaitionIds;
  std::vector<int> pMorningDaysOffset;
  std::vector<int> pEveningDaysOffset;
  bool m_StartDisabled = true;

  std::string m_PrefsStringLocalNotifsEnabled = "LocalNotifications_Enabled";
  bool m_NotifsEnabled = false;

 private:
  engine::Routine _Start();
  void CreateSeries(const char* lName, const std::vector<std::string>& lKeys,
                    const std::vector<int>& lDaysOffset, int lStart, int lDayShift, int lHour,
                    int lMinute, int lFirstId);
};
