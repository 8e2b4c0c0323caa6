/*
 * Decides by the current scene's name who hears that the splash ended. Outside "scene" that is the
 * PreloadSceneController on the object "Preloader", inside it the UIController; if the one needed
 * is missing, an error is logged and nothing else happens.
 */
#include "game/flow/SplashScreens.h"

#include "engine/content/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "game/flow/PreloadSceneController.h"
#include "game/ui/UIController.h"

ENGINE_REGISTER(SplashScreens);
ENGINE_HANDLER(SplashScreens, SplashScreensComplete);

void SplashScreens::SplashScreensComplete() {
  if (GetEngine().SceneName() != "scene") {
    engine::SceneObject* preloader = GetEngine().Find("Preloader");
    PreloadSceneController* controller =
        preloader ? preloader->GetComponent<PreloadSceneController>() : nullptr;
    if (!controller) {
      engine::Log::Error("SplashScreens: there is no Preloader to tell that the splash ended",
                         this);
      return;
    }
    controller->SpashScreenComplete();
    return;
  }
  engine::Ref<UIController> ui = UIController::Instance();
  if (!ui) {
    engine::Log::Error("SplashScreens: there is no UIController to show the main menu on", this);
    return;
  }
  // The object's own name is passed as the panel's name, so the two must match for the splash to
  // be hidden.
  ui->DisplayPanel(Owner().Name(), false);
  ui->DisplayPanel("MainMenu", true);
}
