#pragma once
// Small UI trees built in code, as the game scene lays them out: a top
// object "UI Root" holding the UIController object, the curtain "FadePanel"
// with its overlay, the "MessagePopup" and any panels a test adds. The UI
// root wakes when the test calls Wake(), after the tree is built.

#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/UIHandler.h"
#include "engine/ui/UIService.h"
#include "engine/ui/UISprite.h"
#include "game/ui/FullScreenFade.h"
#include "game/ui/MessagePopup.h"
#include "game/ui/UIController.h"
#include "tests/engine/EngineTest.h"

namespace ui_testing {

inline constexpr float kFadeSeconds = 0.25f;
inline constexpr float kPopupSeconds = 0.2f;

class UITreeTest : public engine::testing::EngineTest {
 protected:
  UITreeTest() {
    top = &engine.CreateObject("UI Root");
    controllerObject = &engine.CreateObject("Controller", &top->GetTransform(), false);
    controller = &controllerObject->AddComponent<UIController>();
  }

  engine::Transform& Top() { return top->GetTransform(); }

  engine::SceneObject& MakeObject(std::string name, engine::SceneObject* parent = nullptr,
                                  bool active = true) {
    return engine.CreateObject(std::move(name), &(parent ? *parent : *top).GetTransform(), active);
  }

  engine::SceneObject& MakePanel(std::string name, engine::SceneObject* parent = nullptr,
                                 bool active = true) {
    engine::SceneObject& o = MakeObject(std::move(name), parent, active);
    o.AddComponent<engine::Panel>();
    return o;
  }

  // The curtain: a panel with the fade and a full-screen overlay whose alpha
  // tween (off until played) ends in FadeComplete. Placed before the UI root
  // wakes, so it wakes first, as in the game scene.
  FullScreenFade& MakeCurtain() {
    engine::SceneObject& panel = MakePanel("FadePanel");
    engine::SceneObject& overlay = MakeObject("Overlay", &panel, false);
    auto& sprite = overlay.AddComponent<engine::UISprite>();
    auto& tween = overlay.AddComponent<engine::TweenAlpha>();
    tween.SetFrom(0);
    tween.SetTo(1);
    tween.SetDuration(kFadeSeconds);
    tween.SetEnabled(false);
    fade = &panel.AddComponent<FullScreenFade>();
    fade->m_AlphaTweener = &tween;
    fade->m_TargetSprite = &sprite;
    tween.AddOnFinished(engine::UIHandler(fade, "FadeComplete"));
    overlay.SetActive(true);
    return *fade;
  }

  // The message popup, with its tweens, labels and the two button groups.
  MessagePopup& MakePopup(bool withPositionTween = true) {
    engine::SceneObject& o = MakePanel("MessagePopup");
    o.SetActive(false);
    popup = &o.AddComponent<MessagePopup>();
    if (withPositionTween) {
      auto& move = o.AddComponent<engine::TweenPosition>();
      move.SetFrom({0, -720, 0});
      move.SetDuration(kPopupSeconds);
      popup->m_PositionTweener = &move;
    }
    auto& alpha = o.AddComponent<engine::TweenAlpha>();
    alpha.SetFrom(0);
    alpha.SetDuration(kPopupSeconds);
    popup->m_AlphaTweener = &alpha;
    auto label = [&](const char* name) {
      return engine::Ref<engine::Label>(&MakeObject(name, &o).AddComponent<engine::Label>());
    };
    popup->m_HeadingLabel = label("Heading");
    popup->m_MessageLabel = label("Message");
    popup->m_ButtonLabel = label("ButtonText");
    popup->m_ConfirmLabel = label("ConfirmText");
    popup->m_CancelLabel = label("CancelText");
    popup->m_SingleGroup = &MakeObject("Single", &o);
    popup->m_DoubleGroup = &MakeObject("Double", &o);
    return *popup;
  }

  void Wake() { controllerObject->SetActive(true); }

  // Steps until the curtain's tween is neither running nor waiting for its completion.
  void StepPastFade() { Steps(int(kFadeSeconds * 60) + 4); }
  void StepPastPopup() { Steps(int(kPopupSeconds * 60) + 4); }

  // Escape goes down in the next frame, which this runs, and up in the one after.
  void PressEscape() {
    if (!script) script = &engine.Service<engine::InputService>().Use(engine::ScriptedInput());
    script->Hold(engine::ScriptedInput::AtFrame(engine.FrameCount()), engine::Key::Escape,
                 engine::ScriptedInput::Frames(1));
    engine.Step();
    engine.Step();
  }

  bool Active(const char* name) const {
    engine::SceneObject* o = engine::UI::FindByPath(std::string("UI Root/") + name);
    return o && o->ActiveInHierarchy();
  }

  engine::SceneObject* top;
  engine::SceneObject* controllerObject;
  UIController* controller;
  FullScreenFade* fade = nullptr;
  MessagePopup* popup = nullptr;
  engine::ScriptedInput* script = nullptr;
};

}  // namespace ui_testing
