/*
 * Passes each picture request to the loader set through SetLoader, or to KnockCallbacks while none
 * is set.
 */
#include "game/ui/KnockTexture.h"

#include "engine/core/Engine.h"
#include "game/gameplay/death/KnockCallbacks.h"

namespace {
KnockTexture::Loader& Current() {
  static KnockTexture::Loader s_Loader;
  static const bool s_Reset = [] {
    engine::Engine::AddResetHook([] { s_Loader = nullptr; });
    return true;
  }();
  (void)s_Reset;
  return s_Loader;
}
}  // namespace

void KnockTexture::SetLoader(Loader lLoader) {
  Current() = std::move(lLoader);
}

void KnockTexture::Load(CharacterEnum lCharacter, std::function<void()> lDone) {
  if (Current()) {
    // Copied before the call, so a loader that calls SetLoader does not destroy the function still
    // running.
    Loader lLoader = Current();
    lLoader(lCharacter, std::move(lDone));
  } else {
    KnockCallbacks::LoadCharacterTexture(lCharacter, std::move(lDone));
  }
}
