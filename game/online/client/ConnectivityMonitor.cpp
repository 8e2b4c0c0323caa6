#include "game/online/client/ConnectivityMonitor.h"

#include "engine/core/Engine.h"

namespace {

std::shared_ptr<ConnectivityMonitor>& Slot() {
  static std::shared_ptr<ConnectivityMonitor> link;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { link.reset(); });
    return true;
  }();
  (void)registered;
  return link;
}

}  // namespace

std::shared_ptr<ConnectivityMonitor> ConnectivityMonitor::Primary() {
  return Slot();
}

void ConnectivityMonitor::SetPrimary(std::shared_ptr<ConnectivityMonitor> link) {
  Slot() = std::move(link);
}
