/*
 * Switches a configured list of buttons on and off as the primary back-end link comes up or goes
 * down. Update polls until both the client component and the link exist, subscribes two handlers,
 * then disables itself. From then on the link's events drive everything: each handler looks the
 * names up in the UI root and switches the colliders found.
 */
#include "game/ui/connectivity/UIConnectivityBridge.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "game/online/client/ConnectivityMonitor.h"
#include "game/online/dusknet/DuskNetterManager.h"
#include "game/ui/UIController.h"

ENGINE_REGISTER(UIConnectivityBridge);

void UIConnectivityBridge::Fields(engine::FieldVisitor& v) {
  v.Field("OnlineOnlyButtons", OnlineOnlyButtons);
}

void UIConnectivityBridge::Update() {
  // The back-end client is made by the run controller's start; until it exists there is
  // nothing to wait for, and a scene without it stays offline.
  if (!engine::Engine::Current().FindComponent<DuskNetterManager>()) return;
  std::shared_ptr<ConnectivityMonitor::DuskNetterLink> link = ConnectivityMonitor::Primary();
  if (!link) return;
  engine::Ref<UIConnectivityBridge> self(this);
  // Never unsubscribed: a destroyed bridge is skipped.
  link->OnConnectionUp.Subscribe(
      [self](std::shared_ptr<DuskNetter> netter) {
        if (self) self->OnConnectionUp(std::move(netter));
      },
      self);
  link->OnConnectionDown.Subscribe(
      [self](std::shared_ptr<DuskNetter> netter) {
        if (self) self->OnConnectionDown(std::move(netter));
      },
      self);
  // Without this the next frame would subscribe a second pair of handlers. The handlers test only
  // that the bridge exists, so they keep working while it is disabled.
  SetEnabled(false);
}

void UIConnectivityBridge::OnConnectionUp(std::shared_ptr<DuskNetter>) {
  EnableAllButtons(true);
}

void UIConnectivityBridge::OnConnectionDown(std::shared_ptr<DuskNetter>) {
  EnableAllButtons(false);
}

void UIConnectivityBridge::EnableAllButtons(bool enabled) {
  engine::Ref<UIController> ui = UIController::Instance();
  for (const std::string& name : OnlineOnlyButtons) {
    engine::Ref<engine::Button> button = ui ? ui->GetButton(name) : engine::Ref<engine::Button>();
    if (!button) {
      engine::Log::Error(std::string("[Connectivity] Error while attempting to ") +
                             (enabled ? "enable" : "disable") +
                             " button. No such Managed button '" + name + "'.",
                         this);
      // One unknown name does not stop the rest of the list. With no UI root at all, each name
      // logs its own error.
      continue;
    }
    EnableButton(*button.Get(), enabled);
  }
}

void UIConnectivityBridge::EnableButton(engine::Button& button, bool enabled) {
  engine::SceneObject& object = button.Owner();
  const bool wasActive = object.ActiveInHierarchy();
  // Only a button visible now is cycled. One that is hidden, itself or through a parent, keeps its
  // state and just has its collider switched.
  if (wasActive) object.SetActive(false);
  // The collider is what receives the button's touches.
  if (auto* collider = object.GetComponent<engine::BoxCollider>()) collider->SetEnabled(enabled);
  if (wasActive) object.SetActive(true);
}
