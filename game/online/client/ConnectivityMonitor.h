#pragma once
// The back end's primary link as the game sees it: whether it is online, and its up and down
// events, each handing over the netter whose link changed. The back-end client fills it; until
// then there is no primary link, so the game runs offline on its local copies.
//
//   if (auto link = ConnectivityMonitor::Primary())
//     link->OnConnectionUp.Subscribe([](std::shared_ptr<DuskNetter> n) { ... }, owner);

#include <functional>
#include <memory>

#include "engine/core/Event.h"
#include "game/online/client/DuskNetter.h"

class AuthenticatedDuskNetter;

// Every netter makes one, through the factory. This one hooks nothing, sends no heartbeat and
// stays offline; the real link replaces the factory.
class ConnectivityMonitor {
 public:
  static constexpr double POLLING_INTERVAL_SECONDS = 30;
  using LinkEvent = engine::Event<std::shared_ptr<DuskNetter>>;
  using Factory = std::function<std::unique_ptr<ConnectivityMonitor>(AuthenticatedDuskNetter&)>;

  virtual ~ConnectivityMonitor() = default;
  virtual bool CurrentlyOnline() const { return false; }
  virtual void Update() {}
  virtual void Destroy() {}

  // Made by every netter's constructor, with the finished netter. Reset by every engine.
  static std::unique_ptr<ConnectivityMonitor> Make(AuthenticatedDuskNetter& netter);
  static void SetFactory(Factory factory);

  LinkEvent OnConnectionUp;
  LinkEvent OnConnectionDown;

  // The primary link, or none. Class-wide; every engine clears it, and its subscribers with it.
  static std::shared_ptr<ConnectivityMonitor> Primary();
  static void SetPrimary(std::shared_ptr<ConnectivityMonitor> link);
};

// Tells whether the offline notice of a link should show. Until the back-end client makes the
// real one, it never changes its mind, so its event never fires.
class OfflineIndicatorController {
 public:
  explicit OfflineIndicatorController(std::shared_ptr<ConnectivityMonitor> link)
      : m_Link(std::move(link)) {}

  engine::Event<bool> OnDisplayStatusChange;

 private:
  std::shared_ptr<ConnectivityMonitor> m_Link;
};
