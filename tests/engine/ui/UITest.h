#pragma once
// A fresh engine with a UI root, a UI camera and a screen panel, plus helpers
// that build buttons and play scripted input. The screen is 1280x720, so
// screen point (640, 360) is UI point (0, 0).

#include <functional>

#include "engine/core/SceneObject.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIService.h"
#include "engine/ui/UISprite.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {

class UITest : public EngineTest {
 protected:
  UITest() {
    root = &engine.CreateObject("UI Root");
    root->AddComponent<UICamera>();
    panelObject = &engine.CreateObject("Panel", &root->GetTransform());
    panel = &panelObject->AddComponent<Panel>();
  }

  // A button of the size centred at the UI point, under the parent (the panel).
  Button& MakeButton(std::string name, Vector2 at, Vector2 size, int depth,
                     SceneObject* parent = nullptr) {
    SceneObject& o =
        engine.CreateObject(std::move(name), &(parent ? parent : panelObject)->GetTransform());
    o.GetTransform().SetLocalPosition({at.x, at.y, 0});
    auto& sprite = o.AddComponent<UISprite>();
    sprite.SetSize(int(size.x), int(size.y));
    sprite.SetDepth(depth);
    o.AddComponent<BoxCollider>().SetSize({size.x, size.y, 1});
    return o.AddComponent<Button>();
  }

  // Counts the button's clicks into the counter.
  static void CountClicks(Button& button, int& counter) {
    button.ClickHandlers().Append([&counter] { ++counter; });
  }

  ScriptedInput& Script() { return engine.Service<InputService>().Use(ScriptedInput()); }

  // Taps the UI point (down in the next frame, up in the one after) and runs both frames.
  void TapAt(Vector2 ui) {
    ScriptedInput& s = Script();
    s.Tap(ScriptedInput::AtFrame(engine.FrameCount()), ToScreen(ui));
    Steps(2);
  }
  static Vector2 ToScreen(Vector2 ui) { return {ui.x + 640, ui.y + 360}; }

  SceneObject* root;
  SceneObject* panelObject;
  Panel* panel;
};

}  // namespace engine::testing
