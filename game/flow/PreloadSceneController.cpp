/*
 * Runs two start-up steps side by side and moves on when both have ended. Start launches the
 * loading routine, then the splash tween; each step ends in its own handler, which sets its flag
 * and proceeds only if the other step's flag is already set. Either may therefore finish first.
 * Loading the game scene is the last act on both paths, because this controller may be gone once
 * it has been asked for.
 */
#include "game/flow/PreloadSceneController.h"

#include <algorithm>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/render/Shader.h"
#include "game/flow/GameController.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/online/bundles/DVDownloader.h"
#include "game/online/bundles/OBBDownloadHelper.h"

ENGINE_REGISTER(PreloadSceneController);
ENGINE_HANDLER(PreloadSceneController, SpashScreenComplete);
ENGINE_HANDLER(PreloadSceneController, BundlesComplete);

namespace {

// Called from Start and again just before the game scene is loaded; both calls write the same 1,
// so the repeat changes nothing.
void StoreHasLoadedBefore() {
  engine::Prefs& device = engine::Engine::Current().Service<engine::PrefsService>().Device();
  device.SetInt(GameController::HAS_LOADED_BEFORE_KEY, 1);
  device.Save();
}

}  // namespace

// Visits the scene values only. The two completion flags and p_Proceeded are left out, being state
// that the steps set while running.
void PreloadSceneController::Fields(engine::FieldVisitor& v) {
  v.Field("m_SplashScreens", m_SplashScreens);
  v.Field("m_SplashTween", m_SplashTween);
  v.Field("m_Controllers", m_Controllers);
  v.Field("m_BundleDisplay", m_BundleDisplay);
  v.Field("m_ProgressBar", m_ProgressBar);
  v.Field("m_LoadingLabel", m_LoadingLabel);
  v.Field("m_Skywisp", m_Skywisp);
  v.Field("m_BundleSteps", m_BundleSteps);
  v.Field("m_ActiveStep", m_ActiveStep);
}

void PreloadSceneController::Awake() {
  // The start-up console captures nothing.
  if (m_Skywisp) m_Skywisp->m_State = Skywisp::eBehaviors::Off;
  engine::Shader::WarmUpAll();
}

void PreloadSceneController::Start() {
  StoreHasLoadedBefore();
  if (m_LoadingLabel) {
    if (engine::Ref<LocalisationManager> texts = LocalisationManager::Instance())
      m_LoadingLabel->SetText(texts->GetLocalisation("Loading"));
  }
  // The loading step must go first: it clears m_BundlesComplete before the splash step runs, and
  // without a tween that step ends within this same call and reads the flag.
  p_LoadingStep();
  p_SplashStep();
}

void PreloadSceneController::Update() {
  // With the default of 0 steps the test 0 < -1 fails and nothing is drawn. With 3 steps, step 1
  // active and a progress of 0.5, the bar would stand at 1.5 / 3 = 0.5. As the progress list is
  // empty, the bar is left to the loading routine.
  if (!(m_ActiveStep < m_BundleSteps - 1) || !m_ProgressBar) return;
  for (float progress : p_DownloadProgress())
    m_ProgressBar->SetValue((m_ActiveStep + progress) / m_BundleSteps);
}

// ---- The loading step ----

void PreloadSceneController::p_LoadingStep() {
  m_BundlesComplete = false;
  p_DeleteExpansionFile();
  StartRoutine("_LoadAssetBundles", _LoadAssetBundles());
}

void PreloadSceneController::p_DeleteExpansionFile() {
  // A path that cannot be composed counts as no file; start-up goes on either way.
  const std::optional<std::filesystem::path> path = OBBDownloadHelper::GetMainOBBPath(-1);
  if (!path || !OBBDownloadHelper::IsPlainFile(*path)) return;
  engine::Log::Info("OBB file already exists, proceeding as if download had completed.", this);
  if (!engine::DeleteFile(*path))
    engine::Log::Error(
        "PreloadSceneController: the old expansion file could not be deleted; "
        "start-up goes on",
        this);
}

engine::Routine PreloadSceneController::_LoadAssetBundles() {
  if (m_BundleDisplay) m_BundleDisplay->SetActive(true);
  // Has to come before the wait below: the managers wake with their container, and the loop ends
  // only once an AudioManager exists.
  if (m_Controllers)
    m_Controllers->SetActive(true);
  else
    engine::Log::Error("PreloadSceneController: there is no manager container to wake", this);
  while (!AudioManager::Instance()) co_await engine::NextFrame();
  AudioManager::Instance()->AndroidLoadFromResources();
  if (m_ProgressBar) {
    // Set to 0 before its object is switched on, so the bar does not appear with an earlier value.
    m_ProgressBar->SetValue(0);
    m_ProgressBar->ForceUpdate();
    m_ProgressBar->Owner().SetActive(true);
  }
  // The bar fills over real time, whatever the time scale.
  const float started = engine::Time::UnscaledTime();
  float elapsed = 0;
  // Elapsed starts at 0, so at least one frame passes before the step can end. With frames of 0.2
  // s the bar shows 0.4, 0.8 and then 1, the last capped from 1.2.
  while (elapsed < BAR_SECONDS) {
    co_await engine::NextFrame();
    elapsed = engine::Time::UnscaledTime() - started;
    if (m_ProgressBar) m_ProgressBar->SetValue(std::min(elapsed / BAR_SECONDS, 1.0f));
  }
  BundlesComplete();
  // The game scene may have replaced this one within that call: nothing may follow.
}

void PreloadSceneController::BundlesComplete() {
  m_BundlesComplete = true;
  if (m_SplashComplete) p_Proceed();
}

// ---- The splash step ----

void PreloadSceneController::p_SplashStep() {
  m_SplashComplete = false;
  if (m_SplashScreens) m_SplashScreens->SetActive(true);
  if (!m_SplashTween) {
    engine::Log::Error("PreloadSceneController: there is no splash tween; the splash ends at once",
                       this);
    SpashScreenComplete();
    return;
  }
  m_SplashTween->ResetToBeginning();
  m_SplashTween->PlayForward();
}

void PreloadSceneController::SpashScreenComplete() {
  m_SplashComplete = true;
  // Hidden before proceeding, since nothing may touch this scene after p_Proceed.
  if (m_SplashScreens) m_SplashScreens->SetActive(false);
  if (m_BundlesComplete) p_Proceed();
}

void PreloadSceneController::p_Proceed() {
  // Either step's handler may run again once both are done; the game scene loads once.
  if (p_Proceeded) return;
  // Set before the load, so a handler that runs again during the calls below returns at once.
  p_Proceeded = true;
  StoreHasLoadedBefore();
  DVDownloader::ClearNotifications();
  GetEngine().LoadScene("scene");
}
