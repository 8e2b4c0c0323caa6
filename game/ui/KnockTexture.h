#pragma once
// The knock picture of a character, loaded before every run start of the main menu and of the
// results panel's replay. The knock cut-scene installs its loader (KnockCallbacks'
// LoadCharacterTexture); until it does, the picture counts as loaded at once. Class-wide,
// cleared by every engine.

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
