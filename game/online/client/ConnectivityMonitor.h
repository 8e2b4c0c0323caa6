#pragma once
// The back end's primary link as the game sees it: whether it is online, and its up and down
// events, each handing over the netter whose link changed. The back-end client fills it; until
// then there is no primary link, so the game runs offline on its local copies.
//
//   if (auto link = ConnectivityMonitor::Primary())
//     link->OnConnectionUp.Subscribe([](std::shared_ptr<DuskNetter> n) { ... }, owner);

#include <memory>

#include "engine/core/Event.h"
#include "game/online/client/DuskNetter.h"

class ConnectivityMonitor {
 public:
  using LinkEvent = engine::Event<std::shared_ptr<DuskNetter>>;

  virtual ~ConnectivityMonitor() = default;
  virtual bool CurrentlyOnline() const = 0;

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
