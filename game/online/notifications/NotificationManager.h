#pragma once
// Local notifications and the registration for push notifications. Until the notification
// platform exists the device never counts as registered and the three calls only log what they
// were asked; tests derive from it to record them.

#include <memory>
#include <string>

#include "game/foundation/base/SingletonBehaviour.h"

class DuskNetter;

class NotificationManager : public SingletonBehaviour<NotificationManager> {
 public:
  virtual bool IsRegistered() const { return false; }
  virtual void RegisterForNotifications(std::shared_ptr<DuskNetter> lNetter,
                                        const std::string& lLanguage);
  virtual void EnableLocalNotifications();
  virtual void TriggerCreateNotifications();
};
