#pragma once
// Enables the online-only buttons while the primary back-end link is up and disables them
// while it is down. It waits frame by frame for the primary link, subscribes once and then
// stops its per-frame work; the buttons keep their scene state until the link's first change
// after that.

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "game/foundation/base/SingletonBehaviour.h"
#include "game/online/client/DuskNetter.h"

class UIConnectivityBridge : public SingletonBehaviour<UIConnectivityBridge> {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Update() override;

  void OnConnectionUp(std::shared_ptr<DuskNetter> dusknet);
  void OnConnectionDown(std::shared_ptr<DuskNetter> dusknet);
  void EnableAllButtons(bool enabled);
  // Deactivates the button's object while its collider is switched, then activates it again.
  static void EnableButton(engine::Button& button, bool enabled);

  // Names in the UI root's managed-button map.
  std::vector<std::string> OnlineOnlyButtons;
};
