/*
 * Keeps two environment settings and a blend step, and turns them into fog, ambient light, light
 * colours and camera background just before each render. The generator reaches it through the
 * hooks set in Awake: BlendTo moves the target and restarts the step, ForceSettings writes one
 * setting out at once. OnPreRender then advances the step and rewrites the engine's render
 * settings every frame, so values written there by other code last only until the next render. The
 * two class-wide switches are applied after those writes and override them.
 */
#include "game/gameplay/environment/EnvironmentController.h"

#include <algorithm>
#include <string>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderService.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/gameplay/generator/Generator.h"

ENGINE_REGISTER(EnvironmentController);

bool EnvironmentController::m_FogEnabled = true;
bool EnvironmentController::m_LightingEnabled = true;

namespace {

// The switches are static and outlive an engine, so a reset hook turns both on again for the next
// one. The constant exists only to register that hook during static initialisation.
const bool kSwitchesReset = [] {
  engine::Engine::AddResetHook([] {
    EnvironmentController::m_FogEnabled = true;
    EnvironmentController::m_LightingEnabled = true;
  });
  return true;
}();

// Settings hold colours as plain vectors; the alpha of 1 added here is also what ApplyLight
// measures black against.
engine::Color Opaque(const engine::Vector3& rgb) {
  return {rgb.x, rgb.y, rgb.z, 1};
}

// Unclamped, so the caller has to keep s within 0 to 1, as OnPreRender does.
engine::Color Lerp(const engine::Vector3& a, const engine::Vector3& b, float s) {
  return Opaque(engine::Vector3::LerpUnclamped(a, b, s));
}

// A light is on unless its colour is black.
void ApplyLight(engine::Light* light, const engine::Color& colour) {
  if (!light) return;
  light->SetColor(colour);
  // Squared distance from opaque black, compared with 1e-10, which is a distance of 1e-5. A colour
  // of (0.001, 0, 0) gives 1e-6 and keeps the light on; (0, 0, 0) gives 0 and turns it off. A
  // light fading to black therefore stays enabled until the blend has practically ended.
  const float dr = colour.r, dg = colour.g, db = colour.b, da = colour.a - 1;
  light->SetEnabled(dr * dr + dg * dg + db * db + da * da >= 1e-10f);
}

}  // namespace

void EnvironmentController::Fields(engine::FieldVisitor& v) {
  v.Field("m_BlendTime", m_BlendTime);
  v.Field("m_FogDistance", m_FogDistance);
  v.Field("m_TrolleyLight", m_TrolleyLight);
  v.Field("m_SunLight", m_SunLight);
  v.Field("m_SkyboxSurf", m_SkyboxSurf);
}

void EnvironmentController::Awake() {
  (void)kSwitchesReset;
  // The hooks capture nothing and get the controller as an argument, so a call with a null
  // controller does nothing.
  GeneratorHooks& hooks = Generator::Hooks();
  hooks.ForceSettings = [](EnvironmentController* controller, EnvironmentSetting* settings) {
    if (controller) controller->ForceSettings(settings);
  };
  hooks.BlendTo = [](EnvironmentController* controller, EnvironmentSetting* next) {
    if (controller) controller->BlendTo(next);
  };
}

// Runs its body once, from whichever of Start, OnPreRender, BlendTo or ForceSettings comes first.
// The generator may force or blend a setting before Start, and both calls need the camera, the sky
// and the filled-in default.
void EnvironmentController::p_TakeParts() {
  if (p_Taken) return;
  p_Taken = true;
  m_GameCamera = GetComponent<engine::Camera>();
  engine::Transform& lTransform = GetTransform();
  m_Skybox = lTransform.ChildCount() > 0 ? &lTransform.Child(0).Owner() : nullptr;
  // The default is built here rather than loaded: white fog from 40 to 400 at the standard fog
  // distance, white ambient light, both lights off and no sky model, which leaves the camera
  // clearing to the fog colour.
  m_Default.m_name = "Default";
  m_Default.m_fogColour = {1, 1, 1};
  m_Default.m_fogStart = 0.1f;
  m_Default.m_fogDistanceMult = 1;
  m_Default.m_ambientColour = {1, 1, 1};
  m_Default.m_sunColour = {0, 0, 0};
  m_Default.m_trolleyLightColour = {0, 0, 0};
  m_Default.m_skyModel = nullptr;

  std::string lMissing;
  const auto note = [&lMissing](bool present, const char* what) {
    if (present) return;
    lMissing += lMissing.empty() ? "" : ", ";
    lMissing += what;
  };
  note(bool(m_GameCamera), "camera on its object");
  note(bool(m_Skybox), "standard sky (the first child)");
  note(bool(m_SkyboxSurf), "surf sky");
  note(bool(m_SunLight), "sun light");
  note(bool(m_TrolleyLight), "cart light");
  if (!lMissing.empty())
    engine::Log::Warning("EnvironmentController: without " + lMissing + "; those are left alone",
                         this);
}

void EnvironmentController::Start() {
  p_TakeParts();
  // A setting forced or blended to before the first frame stays.
  if (!p_Given) {
    // Both ends are the default and the step is complete, so the first frame shows it without a
    // fade.
    m_BlendStep = 1;
    m_Current = m_Next = &m_Default;
  }
  Skywisp::AddToggle(
      0, "Toggle Fog", m_FogEnabled, [](bool value) { ToggleFog(value); }, this);
  Skywisp::AddToggle(
      1, "Toggle Lighting", m_LightingEnabled, [](bool value) { ToggleLighting(value); }, this);
}

void EnvironmentController::Update() {
  // The standard sky is a child of the camera's object and would turn with it; setting its world
  // rotation back each frame keeps it still while the camera looks around.
  if (engine::SceneObject* lSky = m_Skybox.Get())
    lSky->GetTransform().SetRotation(engine::Quaternion::Identity());
  if (engine::SceneObject* lSurf = m_SkyboxSurf.Get())
    lSurf->GetTransform().SetRotation(engine::Quaternion::Identity());
}

// Both ends of a blend are looked up through here each frame, so a setting that goes away in
// mid-blend is replaced by the default instead of being dereferenced.
const EnvironmentSetting& EnvironmentController::p_Setting(
    const engine::Ref<EnvironmentSetting>& setting) const {
  const EnvironmentSetting* lSetting = setting.Get();
  return lSetting ? *lSetting : m_Default;
}

void EnvironmentController::OnPreRender() {
  p_TakeParts();
  const float dt = engine::Time::DeltaTime();
  // A blend of no length is done at once.
  float s = m_BlendTime > 0 ? std::min(m_BlendStep + dt / m_BlendTime, 1.0f) : 1.0f;
  // The upper bound is applied above and the lower one here, since the interpolations below are
  // unclamped. With a blend time of 0.5 a frame of 0.1 s adds 0.2, so a blend takes five such
  // frames.
  s = std::max(s, 0.0f);
  m_BlendStep = s;

  const EnvironmentSetting& lCurrent = p_Setting(m_Current);
  const EnvironmentSetting& lNext = p_Setting(m_Next);
  engine::RenderSettings& lRender = GetEngine().Service<engine::RenderService>().Settings();
  // The start is stored as a fraction of the end, so both are turned into distances before
  // blending. With ends of 400 and 200 and fractions of 0.1 and 0.5, the starts are 40 and 100;
  // halfway the fog runs from 70 to 300.
  const float lEndCurrent = m_FogDistance * lCurrent.m_fogDistanceMult;
  const float lEndNext = m_FogDistance * lNext.m_fogDistanceMult;
  lRender.fog = true;
  lRender.fogMode = engine::FogMode::Linear;
  lRender.fogEnd = engine::Mathf::LerpUnclamped(lEndCurrent, lEndNext, s);
  lRender.fogStart = engine::Mathf::LerpUnclamped(lCurrent.m_fogStart * lEndCurrent,
                                                  lNext.m_fogStart * lEndNext, s);
  lRender.fogColor = Lerp(lCurrent.m_fogColour, lNext.m_fogColour, s);
  if (engine::Camera* lCamera = m_GameCamera.Get()) lCamera->SetBackgroundColor(lRender.fogColor);
  lRender.ambientLight = Lerp(lCurrent.m_ambientColour, lNext.m_ambientColour, s);
  ApplyLight(m_TrolleyLight.Get(),
             Lerp(lCurrent.m_trolleyLightColour, lNext.m_trolleyLightColour, s));
  ApplyLight(m_SunLight.Get(), Lerp(lCurrent.m_sunColour, lNext.m_sunColour, s));
  p_ApplySwitches();
}

// Must come after the normal values are written, because those set fog to true and may enable the
// lights. Nothing is saved for switching back: the next OnPreRender writes the normal values
// again.
void EnvironmentController::p_ApplySwitches() {
  engine::RenderSettings& lRender = GetEngine().Service<engine::RenderService>().Settings();
  if (!m_FogEnabled) lRender.fog = false;
  if (!m_LightingEnabled) {
    if (engine::Light* lLight = m_TrolleyLight.Get()) lLight->SetEnabled(false);
    if (engine::Light* lLight = m_SunLight.Get()) lLight->SetEnabled(false);
    lRender.ambientLight = engine::Color::White();
  }
}

void EnvironmentController::BlendTo(EnvironmentSetting* Next) {
  if (!Next) {
    engine::Log::Warning("EnvironmentController: BlendTo without a setting keeps the present one",
                         this);
    return;
  }
  p_TakeParts();
  p_Given = true;
  // The old target has to move to m_Current before Next replaces it. The blend thus starts from
  // that target's full values, even if the blend towards it had not finished.
  m_Current = m_Next;
  m_Next = Next;
  m_BlendStep = 0;
  UpdateSkybox(Next);
}

void EnvironmentController::ForceSettings(EnvironmentSetting* Settings) {
  p_TakeParts();
  p_Given = true;
  EnvironmentSetting* lSettings = Settings ? Settings : &m_Default;
  // With equal ends and a finished step, OnPreRender goes on producing the same values that are
  // written directly below.
  m_Current = m_Next = lSettings;
  m_BlendStep = 1;
  engine::RenderSettings& lRender = GetEngine().Service<engine::RenderService>().Settings();
  const float lEnd = m_FogDistance * lSettings->m_fogDistanceMult;
  lRender.fog = true;
  lRender.fogMode = engine::FogMode::Linear;
  lRender.fogEnd = lEnd;
  lRender.fogStart = lEnd * lSettings->m_fogStart;
  lRender.fogColor = Opaque(lSettings->m_fogColour);
  if (engine::Camera* lCamera = m_GameCamera.Get()) lCamera->SetBackgroundColor(lRender.fogColor);
  lRender.ambientLight = Opaque(lSettings->m_ambientColour);
  ApplyLight(m_TrolleyLight.Get(), Opaque(lSettings->m_trolleyLightColour));
  ApplyLight(m_SunLight.Get(), Opaque(lSettings->m_sunColour));
  UpdateSkybox(lSettings);
  p_ApplySwitches();
}

// At most one sky is active: a model named "skybox" selects the standard one, another name the
// surf sky, and no setting or no model hides both.
void EnvironmentController::UpdateSkybox(const EnvironmentSetting* Settings) {
  engine::SceneObject* lSky = m_Skybox.Get();
  engine::SceneObject* lSurf = m_SkyboxSurf.Get();
  const engine::Template* lModel = Settings ? Settings->m_skyModel.Get() : nullptr;
  const bool lStandard = lModel && lModel->Name() == "skybox";
  const bool lSurfSky = lModel && !lStandard;
  if (lSky) {
    lSky->SetActive(lStandard);
    if (lStandard) lSky->GetTransform().SetRotation(engine::Quaternion::Identity());
  }
  if (lSurf) {
    lSurf->SetActive(lSurfSky);
    if (lSurfSky) lSurf->GetTransform().SetRotation(engine::Quaternion::Identity());
  }
  // A sky covers the background, so only depth is cleared; without one the camera fills the frame
  // with its background colour, which is kept equal to the fog colour.
  if (engine::Camera* lCamera = m_GameCamera.Get())
    lCamera->SetClearMode(lModel ? engine::ClearMode::DepthOnly : engine::ClearMode::SolidColor);
}
