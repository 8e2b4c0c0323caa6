/*
 * Keeps the offline flag and the link's answer in one class-wide store, from which the online
 * question is answered, and pauses the run. The accessors return references into that store, so
 * callers assign through them.
 */
#include "game/flow/RunControl.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/player/PlayerController.h"

namespace {

struct Store {
  bool offlineGame = true;
  std::function<bool()> online;
};

// The reset hook is registered once, at the first access. It assigns defaults in place, so
// references handed out earlier stay valid but read the default values again.
Store& State() {
  static Store store;
  static const bool lResetRegistered = [] {
    engine::Engine::AddResetHook([] { store = {}; });
    return true;
  }();
  (void)lResetRegistered;
  return store;
}

}  // namespace

bool& RunControl::OfflineGame() {
  return State().offlineGame;
}

std::function<bool()>& RunControl::CurrentlyOnline() {
  return State().online;
}

bool RunControl::HasInternet() {
  const Store& s = State();
  if (s.offlineGame) return true;
  return s.online && s.online();
}

void RunControl::PauseRun() {
  engine::Time::SetTimeScale(0);
  if (engine::Ref<PlayerController> player = PlayerController::Instance())
    player->SetEnabled(false);
  if (engine::Ref<Generator> generator = Generator::Instance()) generator->SetEnabled(false);
}
