#pragma once
// Base of every full-screen menu: opened by Show with the panel to return to,
// left by BackPressed (its back button or Escape), both behind the black
// curtain in game time. A menu left with no return menu quits the game: the
// main menu is the only one without. The menu's panel is the registered
// panel named like the menu's object.

#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/foundation/base/SingletonBehaviour.h"
#include "game/ui/UIAction.h"

namespace menu_detail {

// The steps every menu shares, kept out of the template.
void PlayBackCue();
void TransitionIn(engine::Behaviour& menu, std::string_view returnMenu);
void TransitionOut(engine::Behaviour& menu, std::string_view menuName, std::string_view returnMenu);
// Escape waits while the message popup or the offer popup is open.
bool EscapeBlocked();
bool EscapeWentDown();
// The UI root's fade-in, or an error naming the step when there is none.
void FadeIn(engine::Behaviour& menu, std::string_view step, UIAction then);

}  // namespace menu_detail

// Any menu, reached without its class (the main menu's buttons open menus by panel name).
class MenuShow {
 public:
  virtual ~MenuShow() = default;
  virtual void Show(std::string lReturnTo) = 0;
};

template <class T>
class FadeableMenu : public SingletonBehaviour<T>, public MenuShow {
 public:
  // Hides lReturnTo and shows this menu behind the curtain; BackPressed goes back there.
  void Show(std::string lReturnTo) override {
    m_ReturnMenu = std::move(lReturnTo);
    menu_detail::FadeIn(*this, "Show", UIAction([this] { _TransitionIn(); }, this));
  }

  void BackPressed() {
    menu_detail::PlayBackCue();
    OnBackPressed();
    menu_detail::FadeIn(*this, "BackPressed", UIAction([this] { _TransitionOut(); }, this));
  }

  void OverrideReturnMenu(std::string lNewValue) { m_ReturnMenu = std::move(lNewValue); }
  const std::string& ReturnMenu() const { return m_ReturnMenu; }

  // The panel the menu closes besides its own (a shop tab names the shop).
  virtual std::string MenuName() const { return this->Owner().Name(); }
  // Runs when the menu is left, before the curtain comes in.
  virtual void OnBackPressed() {}

  void Update() override {
    if (menu_detail::EscapeWentDown() && !menu_detail::EscapeBlocked()) BackPressed();
  }

 protected:
  // Empty: the menu is the top of the stack.
  std::string m_ReturnMenu;

 private:
  void _TransitionIn() { menu_detail::TransitionIn(*this, m_ReturnMenu); }
  void _TransitionOut() {
    const std::string lReturnMenu = std::move(m_ReturnMenu);
    m_ReturnMenu.clear();
    menu_detail::TransitionOut(*this, MenuName(), lReturnMenu);
  }
};
