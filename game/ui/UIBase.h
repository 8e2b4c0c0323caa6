#pragma once
// The registry every screen of the game is reached through: when the UI root
// wakes it registers each screen panel below the top of the UI hierarchy by
// its object name and hides it, wakes the click blocker, and keeps the
// "Managed" sprites, textures, labels and buttons by name. Nothing registers
// later. Screens are shown and hidden only by name, through DisplayPanel.

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "game/foundation/base/SingletonBehaviour.h"

namespace ui_detail {

template <class W>
using WidgetMap = std::map<std::string, engine::Ref<W>, std::less<>>;

struct Registry {
  WidgetMap<engine::Panel>* panels;
  WidgetMap<engine::UISprite>* sprites;
  WidgetMap<engine::UITexture>* textures;
  WidgetMap<engine::Label>* labels;
  WidgetMap<engine::Button>* buttons;
};

// The registry build for the UI root on `root` (steps 2 to 5 of its wake).
void Build(engine::SceneObject& root, const Registry& registry);
// DisplayPanel's work on a map.
engine::Ref<engine::Panel> Display(const WidgetMap<engine::Panel>& panels, std::string_view name,
                                   bool show);
// Deactivates the screen panel around whatever is signalling now.
void DisableSignallingPanels(engine::EventListener* trigger);

template <class W>
engine::Ref<W> Lookup(const WidgetMap<W>& map, std::string_view name) {
  auto it = map.find(name);
  return it == map.end() ? engine::Ref<W>() : it->second;
}

}  // namespace ui_detail

template <class T>
class UIBase : public SingletonBehaviour<T> {
 public:
  void Awake() override {
    SingletonBehaviour<T>::Awake();
    ui_detail::Build(this->Owner(),
                     {&m_PanelList, &m_SpriteList, &m_TextureList, &m_LabelList, &m_ButtonList});
  }

  // None for a name that is not registered.
  engine::Ref<engine::Panel> GetPanel(std::string_view name) const {
    return ui_detail::Lookup(m_PanelList, name);
  }
  // The panel after showing or hiding it; none, with no effect and no line,
  // for a name that is not registered.
  engine::Ref<engine::Panel> DisplayPanel(std::string_view name, bool show) {
    return ui_detail::Display(m_PanelList, name, show);
  }
  // Registered and active in the hierarchy.
  bool PanelIsOpen(std::string_view name) const {
    engine::Ref<engine::Panel> panel = GetPanel(name);
    return panel && panel->Owner().ActiveInHierarchy();
  }

  engine::Ref<engine::UISprite> GetSprite(std::string_view name) const {
    return ui_detail::Lookup(m_SpriteList, name);
  }
  engine::Ref<engine::UITexture> GetTexture(std::string_view name) const {
    return ui_detail::Lookup(m_TextureList, name);
  }
  engine::Ref<engine::Label> GetLabel(std::string_view name) const {
    return ui_detail::Lookup(m_LabelList, name);
  }
  engine::Ref<engine::Button> GetButton(std::string_view name) const {
    return ui_detail::Lookup(m_ButtonList, name);
  }

  // Bound in scenes to tween ends, button presses and event listeners: hides
  // the screen panel around the tween that is ending, the button being
  // pressed and the listener that is firing (the handler's argument), each
  // that is present.
  void DisablePanelCallback(engine::EventListener* lTrigger = nullptr) {
    ui_detail::DisableSignallingPanels(lTrigger);
  }

 protected:
  ui_detail::WidgetMap<engine::Panel> m_PanelList;
  ui_detail::WidgetMap<engine::UISprite> m_SpriteList;
  ui_detail::WidgetMap<engine::UITexture> m_TextureList;
  ui_detail::WidgetMap<engine::Label> m_LabelList;
  ui_detail::WidgetMap<engine::Button> m_ButtonList;
};
