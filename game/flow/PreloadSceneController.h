#pragma once
// The preload scene's controller on "Preloader": it plays the splash screens while the loading
// step wakes the manager container, waits for the audio manager, loads the cue clips and runs
// the loading bar for half a second of real time. Whichever step ends second loads the game
// scene "scene", once; the container's managers survive the load, the preload scene does not.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/TweenColor.h"

class Skywisp;

class PreloadSceneController : public engine::Behaviour {
 public:
  // Real-time seconds the loading bar takes from 0 to 1.
  static constexpr float BAR_SECONDS = 0.5f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void Fields(engine::FieldVisitor& v) override;

  // Bound in the scene.
  void SpashScreenComplete();
  void BundlesComplete();

  // Scene values.
  engine::Ref<engine::SceneObject> m_SplashScreens;
  engine::Ref<engine::TweenColor> m_SplashTween;
  engine::Ref<engine::SceneObject> m_Controllers;
  engine::Ref<engine::SceneObject> m_BundleDisplay;
  engine::Ref<engine::ProgressBar> m_ProgressBar;
  engine::Ref<engine::Label> m_LoadingLabel;
  engine::Ref<Skywisp> m_Skywisp;
  float m_BundleSteps = 0;
  float m_ActiveStep = 0;

  bool m_SplashComplete = false;
  bool m_BundlesComplete = false;

 private:
  void p_LoadingStep();
  void p_SplashStep();
  void p_DeleteExpansionFile();
  engine::Routine _LoadAssetBundles();
  // Loads the game scene; nothing of this controller may run after it.
  void p_Proceed();
  // The progress of each content-bundle download in progress; this game downloads none.
  std::vector<float> p_DownloadProgress() const { return {}; }

  bool p_Proceeded = false;
};
