/*
 * Fills the registry's name-to-widget maps from the scene and switches panels on and off. Build
 * searches below the UI root's parent: it records and hides the screen panels, wakes the click
 * blocker, then records the sprites, textures, labels and buttons with the managed name prefix.
 * Display goes from a name to its panel, while DisableSignallingPanels goes from the component
 * that raised an event up to the screen around it.
 */
#include "game/ui/UIBase.h"

#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/gui/Gui.h"
#include "engine/ui/ClippingPanel.h"
#include "engine/ui/Tween.h"
#include "game/foundation/base/Generic.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/ui/ClickBlocker.h"

namespace ui_detail {

namespace {

constexpr std::string_view kIgnorePanelTag = "IgnorePanel";
constexpr std::string_view kManagedPrefix = "Managed";

// Clipping panels belong to widgets (scroll views, bars), not to screens.
bool IsScreenPanel(const engine::Panel& panel) {
  return dynamic_cast<const engine::ClippingPanel*>(&panel) == nullptr;
}

void RegisterPanels(engine::SceneObject& top, WidgetMap<engine::Panel>& panels) {
  std::vector<engine::Panel*> found;
  top.GetComponentsInChildren(found, true);
  for (engine::Panel* panel : found) {
    engine::SceneObject& object = panel->Owner();
    if (!IsScreenPanel(*panel) || object.CompareTag(kIgnorePanelTag)) continue;
    // A name stays with the first panel that claimed it, and only a newly added panel is hidden.
    // Meeting the same object again is silent; another object of that name, or an entry whose
    // panel is gone, is reported and the map stays as it was.
    auto [it, added] = panels.try_emplace(object.Name(), panel);
    if (added) {
      object.SetActive(false);
    } else if (!it->second || &it->second->Owner() != &object) {
      engine::Log::Error(
          engine::Format("Duplicate panel:{0}\nOriginal - {1}\nDuplicate - {2}", object.Name(),
                         Generic::SceneObjectPath(it->second ? &it->second->Owner() : nullptr),
                         Generic::SceneObjectPath(&object)),
          panel);
    }
  }
}

// The blocker wakes, registers and hides itself.
void WakeClickBlocker(engine::SceneObject& top) {
  if (ClickBlocker* blocker = top.GetComponentInChildren<ClickBlocker>(true))
    blocker->Owner().SetActive(true);
}

template <class W>
void RegisterManaged(engine::SceneObject& top, std::string_view kind, WidgetMap<W>& map) {
  std::vector<W*> found;
  top.GetComponentsInChildren(found, true);
  for (W* widget : found) {
    engine::SceneObject& object = widget->Owner();
    // A widget on "ManagedCoins" is recorded under that full name, while one on "Coins" is passed
    // over. Unlike panels, recorded widgets keep their active state.
    if (!object.Name().starts_with(kManagedPrefix)) continue;
    auto [it, added] = map.try_emplace(object.Name(), widget);
    if (!added && (!it->second || &it->second->Owner() != &object)) {
      engine::Log::Error(
          engine::Format("({0})Duplicate Name = {1}\nOriginal = {2}", kind,
                         Generic::SceneObjectPath(&object),
                         Generic::SceneObjectPath(it->second ? &it->second->Owner() : nullptr)),
          widget);
    }
  }
}

// The screen panel holding the object: clipping panels on the way are passed.
engine::Panel* ScreenPanelOf(engine::SceneObject& object) {
  // The climb starts at the object itself. For a button in a scroll view on a shop screen, the
  // scroll view's clipping panel is skipped and the shop's panel is returned.
  for (engine::Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    std::vector<engine::Panel*> panels;
    t->Owner().GetComponents(panels);
    for (engine::Panel* panel : panels)
      if (IsScreenPanel(*panel)) return panel;
  }
  return nullptr;
}

void HidePanelOf(engine::Component* signaller) {
  if (!signaller) return;
  if (engine::Panel* panel = ScreenPanelOf(signaller->Owner())) panel->Owner().SetActive(false);
}

}  // namespace

// All five maps are dereferenced here, so each pointer in the registry must be set.
void Build(engine::SceneObject& root, const Registry& registry) {
  engine::Transform* parent = root.GetTransform().Parent();
  if (!parent)
    engine::Log::Error("UIController: the UI root has no parent; registering below " +
                           Generic::SceneObjectPath(&root),
                       &root);
  // Starting at the parent takes in the root's siblings too; with no parent, only the root's own
  // subtree is searched.
  engine::SceneObject& top = parent ? parent->Owner() : root;
  RegisterPanels(top, *registry.panels);
  // This follows the panels because RegisterPanels would switch the blocker off again if its
  // object carried a screen panel.
  WakeClickBlocker(top);
  RegisterManaged(top, "Sprite[]", *registry.sprites);
  RegisterManaged(top, "Texture[]", *registry.textures);
  RegisterManaged(top, "Label[]", *registry.labels);
  RegisterManaged(top, "Button[]", *registry.buttons);
  // Switched off at the end of every wake; the GUI turns it on again on its
  // next pass, so this lasts only until then.
  if (engine::Gui::IsRepaint()) engine::Gui::SetEnabled(false);
}

engine::Ref<engine::Panel> Display(const WidgetMap<engine::Panel>& panels, std::string_view name,
                                   bool show) {
  engine::Ref<engine::Panel> panel = Lookup(panels, name);
  // The empty Ref tells the caller that no panel was found and nothing was switched.
  if (!panel) return {};
  Skywisp::Log(engine::Format("[UI]DisplayPanel {0} = {1}", name, show));
  panel->Owner().SetActive(show);
  return panel;
}

// Any of the three sources may be null and is then passed over. Two sources on one screen simply
// switch the same panel off twice.
void DisableSignallingPanels(engine::EventListener* trigger) {
  HidePanelOf(engine::Tween::Current());
  HidePanelOf(engine::Button::Current());
  HidePanelOf(trigger);
}

}  // namespace ui_detail
