#include "game/online/notifications/NotificationManager.h"

#include "engine/content/ClassRegistry.h"
#include "engine/core/Log.h"

ENGINE_REGISTER(NotificationManager);

void NotificationManager::RegisterForNotifications(std::shared_ptr<DuskNetter> lNetter,
                                                   const std::string& lLanguage) {
  engine::Log::Info(std::string("[Notifications]RegisterForNotifications ") + lLanguage +
                        (lNetter ? "" : " (no netter)"),
                    this);
}

void NotificationManager::EnableLocalNotifications() {
  engine::Log::Info("[Notifications]EnableLocalNotifications", this);
}

void NotificationManager::TriggerCreateNotifications() {
  engine::Log::Info("[Notifications]TriggerCreateNotifications", this);
}
