#pragma once
// The death panel on "DeathAnimPanel": it shows the death picture and its
// backgrounds, and its Hide ends the death sequence. This stand-in holds only
// the end of the sequence; the pictures and backgrounds come with the panel's
// own work.

#include "game/foundation/base/SingletonBehaviour.h"

class DeathPanel : public SingletonBehaviour<DeathPanel> {
 public:
  // Cuts the cues, closes the death panels and the tap catcher, asks for the menu
  // music and opens "WheelOfFortune" while the profile holds wheel tokens, else
  // "GameOverPanel".
  static void Hide();
  // The cart picture becomes the wall picture.
  void ShowWallDeath() {}
  // The knock background that matches the death background.
  void ShowCurrentKnockerBG() {}
};
