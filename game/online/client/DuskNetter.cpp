/*
 * Picks the netter to hand out: one placed in the slot wins, otherwise the netter manager is asked
 * afresh on every call and its answer is not kept in the slot.
 */
#include "game/online/client/DuskNetter.h"

#include "engine/core/Engine.h"
#include "game/online/dusknet/DuskNetterManager.h"

namespace {

std::shared_ptr<DuskNetter>& Slot() {
  static std::shared_ptr<DuskNetter> netter;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { netter.reset(); });
    return true;
  }();
  (void)registered;
  return netter;
}

}  // namespace

std::shared_ptr<DuskNetter> RunControllerNetter::Get() {
  if (Slot()) return Slot();
  return DuskNetterManager::Instance().GetDuskNetter("");
}

void RunControllerNetter::Set(std::shared_ptr<DuskNetter> netter) {
  Slot() = std::move(netter);
}
