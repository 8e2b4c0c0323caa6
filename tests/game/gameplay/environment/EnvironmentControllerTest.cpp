// The environment controller on a game camera with its two skies and two
// lights, stepped frame by frame: blends the look in the camera's pre-render
// step, switches skies and clear modes, and obeys the console switches.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderService.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/gameplay/environment/EnvironmentController.h"
#include "game/gameplay/generator/Generator.h"

namespace {

using engine::Color;
using engine::Vector3;

// Drives the environment controller on a hand-built camera and reads the result from the render
// settings, lights, skies and camera. Boot assembles the objects and runs one step so that the
// controller starts; a test then hands it settings from Setting, either forced at once or blended
// over the following steps. Log lines are collected from the beginning, so warnings given during
// the start are counted too.
class EnvironmentTest : public ::testing::Test {
 protected:
  // A step of 1/64 s: a quarter second is 16 frames exactly.
  EnvironmentTest() : engine(engine::EngineConfig{.fixedStep = 1.0 / 64, .seed = 1}) {
    engine.Logs().Subscribe([this](const engine::LogLine& l) { lines.push_back(l); });
  }

  // The camera object, its first child the standard sky; the console first
  // when asked, so the switches register.
  void Boot(bool withConsole = false, bool withParts = true) {
    if (withConsole) console = &engine.CreateObject("Skywisp").AddComponent<Skywisp>();
    // Stays inactive while the parts are created and assigned; otherwise the controller would wake
    // without its sky, lights and surf.
    engine::SceneObject& cam = engine.CreateObject("GameCam", nullptr, false);
    camera = &cam.AddComponent<engine::Camera>();
    env = &cam.AddComponent<EnvironmentController>();
    if (withParts) {
      // Not assigned to the controller anywhere here: it has to find this sky itself as the
      // camera's child. The surf sky lies outside the camera and is assigned by hand.
      sky = &engine.CreateObject("Skybox", &cam.GetTransform());
      surf = &engine.CreateObject("SkyboxSurf");
      sun = &engine.CreateObject("Sun").AddComponent<engine::Light>();
      cart = &engine.CreateObject("CartLight").AddComponent<engine::Light>();
      env->m_SunLight = sun;
      env->m_TrolleyLight = cart;
      env->m_SkyboxSurf = surf;
    }
    cam.SetActive(true);
    engine.Step();  // starts
  }

  // The fog's end is 400 times fogMult, and its start is 0.1 of that end, so a multiplier of 2
  // gives 80 to 800. The test owns the returned setting and must keep it alive while the
  // controller uses it, since only a raw pointer is handed over.
  std::unique_ptr<EnvironmentSetting> Setting(float fogMult, Vector3 fog = {1, 1, 1},
                                              Vector3 sunColour = {1, 1, 1},
                                              engine::Template* skyModel = nullptr) {
    auto s = std::make_unique<EnvironmentSetting>();
    s->m_fogColour = fog;
    s->m_fogStart = 0.1f;
    s->m_fogDistanceMult = fogMult;
    s->m_ambientColour = {0.5f, 0.5f, 0.5f};
    s->m_sunColour = sunColour;
    s->m_trolleyLightColour = {0, 0, 0};
    s->m_skyModel = skyModel;
    return s;
  }

  engine::RenderSettings& Render() { return engine.Service<engine::RenderService>().Settings(); }

  // Counts only warnings whose text contains the fragment, so a test can look for one message and
  // ignore the rest.
  int Warnings(std::string_view fragment) const {
    int n = 0;
    for (const auto& l : lines)
      n += l.type == engine::LogType::Warning && l.text.find(fragment) != std::string::npos;
    return n;
  }

  // Declared before the engine and so destroyed after it: a line logged while the engine shuts
  // down still finds a live list.
  std::vector<engine::LogLine> lines;
  engine::Engine engine;
  Skywisp* console = nullptr;
  engine::Camera* camera = nullptr;
  EnvironmentController* env = nullptr;
  engine::SceneObject* sky = nullptr;
  engine::SceneObject* surf = nullptr;
  engine::Light* sun = nullptr;
  engine::Light* cart = nullptr;
};

// With no setting given, the controller applies its own m_Default: fog from 40 to 400, white fog
// and black lights. The blend step is already 1, meaning there is nothing left to blend.
TEST_F(EnvironmentTest, StartsOnThePlainDefault) {
  Boot(true);
  EXPECT_EQ(env->m_BlendStep, 1);
  EXPECT_EQ(env->m_Skybox.Get(), sky);
  EXPECT_EQ(env->m_GameCamera.Get(), camera);
  EXPECT_EQ(env->m_Current.Get(), &env->m_Default);
  EXPECT_EQ(Render().fogEnd, 400);
  EXPECT_FLOAT_EQ(Render().fogStart, 40);
  EXPECT_EQ(Render().fogColor, Color::White());
  EXPECT_EQ(camera->BackgroundColor(), Color::White());
  EXPECT_FALSE(sun->Enabled());  // black
  EXPECT_FALSE(cart->Enabled());
  ASSERT_TRUE(console->m_CustomToggles);
  EXPECT_EQ((*console->m_CustomToggles)[0].m_DisplayName, "Toggle Fog");
  EXPECT_EQ((*console->m_CustomToggles)[1].m_DisplayName, "Toggle Lighting");
  EXPECT_EQ(Warnings("EnvironmentController"), 0);
}

// Sixteen steps of 1/64 s are 0.25 s, half of a blend that lasts 0.5 s. The fog's end is then
// midway between 400 and 800, at 600, and its start midway between 40 and 80. Another sixteen
// steps finish it.
TEST_F(EnvironmentTest, AQuarterSecondIntoABlendTheFogIsHalfWay) {
  Boot();
  auto one = Setting(1, {1, 0, 0});
  auto two = Setting(2, {0, 0, 1});
  env->ForceSettings(one.get());
  engine.Step();
  env->BlendTo(two.get());
  for (int i = 0; i < 16; ++i) engine.Step();
  EXPECT_FLOAT_EQ(env->m_BlendStep, 0.5f);
  EXPECT_FLOAT_EQ(Render().fogEnd, 600);
  EXPECT_FLOAT_EQ(Render().fogStart, 60);  // the lerp of 0.1 x 400 and 0.1 x 800
  EXPECT_EQ(Render().fogColor, Color(0.5f, 0, 0.5f, 1));
  EXPECT_EQ(camera->BackgroundColor(), Render().fogColor);
  for (int i = 0; i < 16; ++i) engine.Step();
  EXPECT_EQ(env->m_BlendStep, 1);
  EXPECT_FLOAT_EQ(Render().fogEnd, 800);
}

TEST_F(EnvironmentTest, ASecondBlendStartsFromTheFirstTarget) {
  Boot();
  auto one = Setting(1), two = Setting(2), three = Setting(3);
  env->ForceSettings(one.get());
  env->BlendTo(two.get());
  for (int i = 0; i < 8; ++i) engine.Step();
  env->BlendTo(three.get());
  // BlendTo makes the former target the new starting point, even though that target was not fully
  // reached.
  EXPECT_EQ(env->m_Current.Get(), two.get());
  engine.Step();
  // One frame in: from 800 (the first target, not the 600 reached) towards 1200.
  EXPECT_FLOAT_EQ(Render().fogEnd, 800 + 400.0f / 32);
}

// A light is disabled only when its colour is exactly black. ForceSettings shows this at once,
// without a step.
TEST_F(EnvironmentTest, ABlackLightIsSwitchedOffAndAnyOtherColourOn) {
  Boot();
  auto dark = Setting(1, {1, 1, 1}, {0, 0, 0});
  auto lit = Setting(1, {1, 1, 1}, {0.2f, 0.1f, 0});
  env->ForceSettings(dark.get());
  EXPECT_FALSE(sun->Enabled());
  env->ForceSettings(lit.get());
  EXPECT_TRUE(sun->Enabled());
  EXPECT_EQ(sun->GetColor(), Color(0.2f, 0.1f, 0, 1));
  env->BlendTo(dark.get());
  // A blend takes 32 steps; 40 make sure it has finished, since the light is not black until the
  // end.
  for (int i = 0; i < 40; ++i) engine.Step();
  EXPECT_FALSE(sun->Enabled());
}

TEST_F(EnvironmentTest, TheConsoleSwitchesTurnFogAndLightingOff) {
  Boot(true);
  auto lit = Setting(1, {1, 1, 1}, {1, 1, 1});
  lit->m_trolleyLightColour = {1, 0, 0};
  env->ForceSettings(lit.get());
  ASSERT_TRUE(sun->Enabled() && cart->Enabled());
  // The index follows the order in which the controller registered its switches: 0 is fog, 1 is
  // lighting.
  console->SetToggle(1, false);  // "Toggle Lighting"
  EXPECT_FALSE(EnvironmentController::m_LightingEnabled);
  engine.Step();
  EXPECT_FALSE(sun->Enabled());
  EXPECT_FALSE(cart->Enabled());
  // With lighting off, the ambient light turns white instead of the setting's grey, so the scene
  // does not go dark without its lights.
  EXPECT_EQ(Render().ambientLight, Color::White());
  env->ForceSettings(lit.get());  // a forced setting obeys the switch too
  EXPECT_FALSE(sun->Enabled());
  console->SetToggle(0, false);  // "Toggle Fog"
  engine.Step();
  EXPECT_FALSE(Render().fog);
  // Puts both switches back on, which also proves that the next step restores fog, lights and
  // ambient colour from the current setting.
  console->SetToggle(0, true);
  console->SetToggle(1, true);
  engine.Step();
  EXPECT_TRUE(Render().fog);
  EXPECT_TRUE(sun->Enabled());
  EXPECT_EQ(Render().ambientLight, Color(0.5f, 0.5f, 0.5f, 1));
}

// The two templates differ only in name, and "skybox" selects the camera's own sky while another
// name selects the surf sky. With a sky shown the camera clears only depth; without one it must
// fill the background with a solid colour.
TEST_F(EnvironmentTest, TheSkyTablePicksTheSkiesAndTheClearMode) {
  Boot();
  engine::Template standard, other;
  standard.SetName("skybox");
  other.SetName("beach");
  struct Case {
    const char* name;
    engine::Template* model;
    bool standardShown, surfShown;
    engine::ClearMode clear;
  };
  const Case cases[] = {
      {"no sky", nullptr, false, false, engine::ClearMode::SolidColor},
      {"the standard sky", &standard, true, false, engine::ClearMode::DepthOnly},
      {"any other sky", &other, false, true, engine::ClearMode::DepthOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Setting(1, {1, 1, 1}, {1, 1, 1}, c.model);
    // Each setting is first forced and then blended to. Skies and clear mode must be right
    // straight after either call, with no step, because they switch and do not blend.
    for (bool blend : {false, true}) {
      sky->GetTransform().SetRotation(engine::Quaternion::Euler(0, 40, 0));
      if (blend)
        env->BlendTo(s.get());
      else
        env->ForceSettings(s.get());
      EXPECT_EQ(sky->ActiveSelf(), c.standardShown);
      EXPECT_EQ(surf->ActiveSelf(), c.surfShown);
      EXPECT_EQ(camera->GetClearMode(), c.clear);
    }
  }
  // The skies never turn with the camera.
  env->GetTransform().SetRotation(engine::Quaternion::Euler(10, 80, 0));
  engine.Step();
  EXPECT_EQ(surf->GetTransform().Rotation(), engine::Quaternion::Identity());
}

// Zero frame time over zero blend time would be 0 / 0, which is not a number and would spread into
// the fog. The controller must treat a blend without duration as finished, even while paused.
TEST_F(EnvironmentTest, NoBlendTimeInAPausedFrameGivesTheTargetAndNoNaN) {
  Boot();
  auto one = Setting(1), two = Setting(2);
  env->m_BlendTime = 0;
  env->ForceSettings(one.get());
  env->BlendTo(two.get());
  engine::Time::SetTimeScale(0);
  engine.Step();
  EXPECT_EQ(env->m_BlendStep, 1);
  EXPECT_EQ(Render().fogEnd, 800);
  EXPECT_FALSE(std::isnan(Render().fogStart));
  // With a blend time, a paused frame holds the blend where it is.
  env->m_BlendTime = 0.5f;
  // Frame time is zero, so the blend stays at step 0 and shows its starting value, the 800 of the
  // former target.
  env->BlendTo(one.get());
  engine.Step();
  EXPECT_EQ(env->m_BlendStep, 0);
  EXPECT_EQ(Render().fogEnd, 800);
}

// The two calls treat a missing setting differently. BlendTo keeps the present target and warns,
// while ForceSettings falls back to m_Default and its fog end of 400.
TEST_F(EnvironmentTest, NoSettingKeepsTheTargetOrAppliesTheDefault) {
  Boot();
  auto two = Setting(2, {0, 0, 1});
  env->ForceSettings(two.get());
  env->BlendTo(nullptr);
  EXPECT_EQ(env->m_Next.Get(), two.get());
  EXPECT_EQ(env->m_BlendStep, 1);
  EXPECT_EQ(Warnings("BlendTo"), 1);
  env->ForceSettings(nullptr);
  EXPECT_EQ(env->m_Next.Get(), &env->m_Default);
  EXPECT_EQ(Render().fogEnd, 400);
  EXPECT_EQ(Render().fogColor, Color::White());
}

TEST_F(EnvironmentTest, ASettingGivenBeforeTheStartStays) {
  // Boot is not used because it steps the engine, and the setting has to arrive before that first
  // step.
  engine::SceneObject& cam = engine.CreateObject("GameCam");
  camera = &cam.AddComponent<engine::Camera>();
  env = &cam.AddComponent<EnvironmentController>();
  auto two = Setting(2);
  // Through the generator's hooks, as a run's start does.
  ASSERT_TRUE(Generator::Hooks().ForceSettings);
  Generator::Hooks().ForceSettings(env, two.get());
  engine.Step();  // the controller starts
  // The start must not replace a setting already given with the default.
  EXPECT_EQ(env->m_Current.Get(), two.get());
  EXPECT_EQ(Render().fogEnd, 800);
  auto three = Setting(3);
  Generator::Hooks().BlendTo(env, three.get());
  EXPECT_EQ(env->m_Next.Get(), three.get());
}

// The camera has no child sky, surf sky or lights. Forcing, blending and three steps all meet the
// same gaps, yet only one warning is logged, and the fog is still applied.
TEST_F(EnvironmentTest, MissingPartsAreSkippedWithOneWarning) {
  Boot(false, false);
  auto s = Setting(1, {1, 1, 1}, {1, 1, 1});
  env->ForceSettings(s.get());
  env->BlendTo(s.get());
  for (int i = 0; i < 3; ++i) engine.Step();
  EXPECT_EQ(Warnings("EnvironmentController: without"), 1);
  EXPECT_EQ(Render().fogEnd, 400);
}

}  // namespace
