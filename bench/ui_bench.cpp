// Frame cost of a UI screen: 500 widgets (sprites, labels, buttons with
// colliders, some anchored) under panels, with 20 tweens running. The frame
// includes input routing, tween updates and anchor checks.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UISprite.h"

namespace {

using namespace engine;

void BuildScreen(Engine& engine) {
  SceneObject& root = engine.CreateObject("UI Root");
  root.AddComponent<UICamera>();
  int made = 0, tweens = 0;
  for (int p = 0; p < 5; ++p) {
    SceneObject& panelObject = engine.CreateObject("Panel", &root.GetTransform());
    panelObject.AddComponent<Panel>().SetDepth(p);
    for (int row = 0; row < 20; ++row) {
      SceneObject& item = engine.CreateObject("Row", &panelObject.GetTransform());
      item.GetTransform().SetLocalPosition({0, float(row) * -30, 0});
      auto& back = item.AddComponent<UISprite>();
      back.SetSize(400, 28);
      // Each row: its background, an icon, a label, a button and a value label.
      SceneObject& icon = engine.CreateObject("Icon", &item.GetTransform());
      icon.AddComponent<UISprite>().SetSize(24, 24);
      SceneObject& title = engine.CreateObject("Title", &item.GetTransform());
      title.AddComponent<Label>().SetText("Row title");
      SceneObject& button = engine.CreateObject("Buy", &item.GetTransform());
      auto& face = button.AddComponent<UISprite>();
      face.SetSize(80, 24);
      button.AddComponent<BoxCollider>().SetSize({80, 24, 1});
      button.AddComponent<Button>();
      SceneObject& value = engine.CreateObject("Value", &item.GetTransform());
      auto& valueLabel = value.AddComponent<Label>();
      valueLabel.SetText("1000");
      valueLabel.SetAnchor(Widget::kRight, &item.GetTransform(), 1, -4);
      made += 5;
      if (tweens < 20 && row % 5 == 0) {
        auto& fade = item.AddComponent<TweenAlpha>();
        fade.SetFrom(0);
        fade.SetTo(1);
        fade.SetStyle(TweenStyle::PingPong);
        auto& move = icon.AddComponent<TweenPosition>();
        move.SetTo({10, 0, 0});
        move.SetStyle(TweenStyle::Loop);
        tweens += 2;
      }
    }
  }
  if (made != 500 || tweens != 20) std::abort();
}

void BM_UIFrame(benchmark::State& state) {
  Engine engine;
  BuildScreen(engine);
  engine.Step();  // starts and first anchoring
  for (auto _ : state) engine.Step();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UIFrame)->Unit(benchmark::kMicrosecond);

// A tap on the screen: a hit test over every collider.
void BM_UIHitTest(benchmark::State& state) {
  Engine engine;
  BuildScreen(engine);
  engine.Step();
  for (auto _ : state) benchmark::DoNotOptimize(UICamera::HitTest({640, 360}));
}
BENCHMARK(BM_UIHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
