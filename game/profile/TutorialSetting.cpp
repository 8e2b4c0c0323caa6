/*
 * Both overloads go through the current User and its TUTORIAL_KEY setting, so no copy of the flag
 * is kept here that could go stale.
 */
#include "game/profile/TutorialSetting.h"

#include "engine/core/Ref.h"
#include "game/profile/User.h"

bool TutorialSetting::ShowTutorial() {
  engine::Ref<User> user = User::Instance();
  if (!user) return false;
  if (!user->HasSetting(User::TUTORIAL_KEY)) user->SetSetting(User::TUTORIAL_KEY, true);
  bool show = false;
  user->GetSetting(User::TUTORIAL_KEY, show);
  return show;
}

void TutorialSetting::ShowTutorial(bool lValue) {
  if (engine::Ref<User> user = User::Instance()) user->SetSetting(User::TUTORIAL_KEY, lValue);
}
