/*
 * Plans a morning and an evening series of reminders and keeps the player's on/off choice in the
 * profile. Start launches a routine that waits for the user, then reads or first stores that
 * choice. The base class calls CreateLocalNotifications as part of its creation step, between
 * cancelling the old list and saving the new one. CreateSeries turns each day offset into one
 * notification with a localised text.
 */
#include "game/online/notifications/NotificationManager.h"

#include "engine/content/ClassRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Random.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/profile/User.h"

ENGINE_REGISTER(NotificationManager);

namespace {

const std::string& KeyAt(const std::vector<std::string>& lKeys, int lIndex) {
  static const std::string kNone;
  if (lKeys.empty()) return kNone;
  const int count = static_cast<int>(lKeys.size());
  // The remainder of a negative number is negative in C++, so the count is added and the remainder
  // taken again: with 3 keys, index -1 gives -1, then 2, and index 4 gives 1.
  return lKeys[static_cast<size_t>((lIndex % count + count) % count)];
}

}  // namespace

void NotificationManager::Fields(engine::FieldVisitor& v) {
  NotificationMgr::Fields(v);
  v.Field("pMorningNotificaitionIds", pMorningNotificaitionIds);
  v.Field("pEveningNotificaitionIds", pEveningNotificaitionIds);
  v.Field("pMorningDaysOffset", pMorningDaysOffset);
  v.Field("pEveningDaysOffset", pEveningDaysOffset);
  v.Field("m_StartDisabled", m_StartDisabled);
}

void NotificationManager::Start() {
  StartRoutine(_Start());
}

engine::Routine NotificationManager::_Start() {
  while (!User::Instance()) co_await engine::NextFrame();
  engine::Ref<User> user = User::Instance();
  bool stored = false;
  if (user->GetSetting(m_PrefsStringLocalNotifsEnabled, stored)) {
    m_NotifsEnabled = stored;
  } else {
    // The scene value decides only while the profile holds no setting. The result is stored at
    // once, so from then on the profile wins.
    m_NotifsEnabled = !m_StartDisabled;
    user->SetSetting(m_PrefsStringLocalNotifsEnabled, m_NotifsEnabled);
  }
  engine::Ref<NotificationManager> self(this);
  Skywisp::AddFunction(
      -1, "Debug Notification",
      [self] {
        if (self) self->DebugNotification();
      },
      engine::Ref<engine::Object>(this));
}

void NotificationManager::DebugNotification() {
  // The time is cut to whole minutes: at 14:05:20 this asks for 14:06, which is 40 seconds away.
  const int64_t soon = GetEngine().GetClock().LocalNowTicks() + engine::kTicksPerMinute;
  const int hour = static_cast<int>(soon / engine::kTicksPerHour % 24);
  const int minute = static_cast<int>(soon / engine::kTicksPerMinute % 60);
  CreateNotification("Test Notification", 0, hour, minute);
}

void NotificationManager::EnableLocalNotifications() {
  m_NotifsEnabled = true;
  if (engine::Ref<User> user = User::Instance())
    user->SetSetting(m_PrefsStringLocalNotifsEnabled, true);
}

void NotificationManager::TriggerCreateNotifications() {
  // The on/off setting is not tested before the cancelling. When notifications are off, the old
  // ones are still cancelled and an empty list is saved.
  CreateLocalNotificationsInternal();
}

void NotificationManager::CreateLocalNotifications() {
  // CreateSeries uses the localisation manager without a test of its own and relies on this one.
  if (!m_NotifsEnabled || !LocalisationManager::Instance()) return;
  // Both starts are drawn before anything is created.
  const int morningStart =
      engine::Random::Range(0, static_cast<int>(pMorningNotificaitionIds.size()));
  const int eveningStart =
      engine::Random::Range(0, static_cast<int>(pEveningNotificaitionIds.size()));
  CreateSeries("morning", pMorningNotificaitionIds, pMorningDaysOffset, morningStart, 0, 8, 50,
               sMorningID);
  engine::Ref<User> user = User::Instance();
  // Today's evening reminder while the daily challenge is still to be done.
  const int eveningShift = user && user->dailyCompleteToday() ? 0 : -1;
  CreateSeries("evening", pEveningNotificaitionIds, pEveningDaysOffset, eveningStart, eveningShift,
               17, 30, sEveningID);
}

void NotificationManager::CreateSeries(const char* lName, const std::vector<std::string>& lKeys,
                                       const std::vector<int>& lDaysOffset, int lStart,
                                       int lDayShift, int lHour, int lMinute, int lFirstId) {
  if (lDaysOffset.empty()) return;
  if (lKeys.empty()) {
    LogWarning(std::string("[NotificationMgr] The ") + lName +
                   " series has day offsets but no text keys; it is skipped",
               logToConsole);
    return;
  }
  engine::Ref<LocalisationManager> texts = LocalisationManager::Instance();
  // The offsets set the number of reminders and the keys wrap round: 3 keys, start 2 and 4 offsets
  // use keys 2, 0, 1, 2. Ids follow the position, so an entry dropped as past leaves a gap and
  // does not move the later ids.
  for (size_t i = 0; i < lDaysOffset.size(); ++i) {
    const int index = static_cast<int>(i);
    CreateNotification(texts->GetLocalisation(KeyAt(lKeys, lStart + index)),
                       lDaysOffset[i] + lDayShift, lHour, lMinute, index + lFirstId);
  }
}

std::string NotificationManager::MorningNotification(int lIndex) const {
  return KeyAt(pMorningNotificaitionIds, lIndex);
}

std::string NotificationManager::EveningNotification(int lIndex) const {
  return KeyAt(pEveningNotificaitionIds, lIndex);
}
