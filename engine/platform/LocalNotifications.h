#pragma once
// A stand-in for the device's local notifications and its push-service registration. It
// keeps what a phone would show later (scheduled, not yet cancelled), records every call in
// order, and writes one log line per call; nothing is ever shown.
//
//   auto& device = engine.Service<engine::LocalNotifications>();
//   device.Schedule({.id = 1, .minutes = 50, .title = "Pelk", .body = "Come back!"});
//   device.Pending();  // the notification 1, due 50 minutes from the wall clock's now
//
// Whether the device offers notifications at all is a fact of its own, on by default; tests
// turn it off to play a device without them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class LocalNotifications : public EngineService {
 public:
  struct Notification {
    int32_t id = 0;
    int32_t minutes = 0;
    std::string title{};
    std::string body{};
    std::optional<std::string> sound{};
    // Set by Schedule: the wall clock's now plus the minutes, in UTC epoch milliseconds.
    int64_t dueUtcMs = 0;
    bool operator==(const Notification&) const = default;
  };
  struct Cancel {
    int32_t id = 0;
    int32_t minutes = 0;
    std::string body{};
    std::string title{};
    std::optional<std::string> sound{};
    bool operator==(const Cancel&) const = default;
  };

  explicit LocalNotifications(Engine& engine);

  bool Available() const { return available_; }
  void SetAvailable(bool available) { available_ = available; }

  // A notification with the id of a pending one replaces it, as on the phone.
  void Schedule(Notification notification);
  // Cancels the pending notification with that id, if any; the other values are recorded.
  void CancelNotification(Cancel cancel);
  // A registration with the push service; `client` says who asked.
  void RegisterForPush(std::string client);

  const std::vector<Notification>& Pending() const { return pending_; }
  const std::vector<Notification>& Scheduled() const { return scheduled_; }
  const std::vector<Cancel>& Cancelled() const { return cancelled_; }
  const std::vector<std::string>& Registrations() const { return registrations_; }

 private:
  Engine& engine_;
  bool available_ = true;
  std::vector<Notification> pending_;
  std::vector<Notification> scheduled_;
  std::vector<Cancel> cancelled_;
  std::vector<std::string> registrations_;
};

}  // namespace engine
