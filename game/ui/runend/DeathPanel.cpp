#include "game/ui/runend/DeathPanel.h"

#include "engine/content/ClassRegistry.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/profile/User.h"
#include "game/ui/UIController.h"

ENGINE_REGISTER(DeathPanel);

void DeathPanel::Hide() {
  if (engine::Ref<AudioManager> audio = AudioManager::Instance()) {
    audio->CutAllCues();
    audio->PlaySceneMusic("Menu");
  }
  engine::Ref<UIController> ui = UIController::Instance();
  if (!ui) return;
  for (const char* panel : {"DeathKnocker", "DeathAnimPanel", "DeathAnimClicker"})
    ui->DisplayPanel(panel, false);
  engine::Ref<User> user = User::Instance();
  const bool wheel = user && user->NumWheelOfFortuneTokens() > 0;
  ui->DisplayPanel(wheel ? "WheelOfFortune" : "GameOverPanel", true);
}
