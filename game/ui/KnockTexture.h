#pragma once
// The knock picture of a character, loaded before every run start of the main menu and of the
// results panel's replay, through the knock cut-scene's loader (KnockCallbacks'
// LoadCharacterTexture). A test may set a loader of its own; class-wide, cleared by every
// engine.

#include <functional>

#include "game/GameEnums.h"

class KnockTexture {
 public:
  using Loader = std::function<void(CharacterEnum, std::function<void()> lDone)>;
  static void SetLoader(Loader lLoader);
  // Calls lDone once the picture of lCharacter is in place (within the call when the loader
  // answers at once).
  static void Load(CharacterEnum lCharacter, std::function<void()> lDone);
};
