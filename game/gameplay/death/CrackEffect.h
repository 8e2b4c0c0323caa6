#pragma once
// The cracked-screen overlay shown on a hit. This holds how often it was
// asked for; the overlay, its tween and the panel fallback come with the
// cut-scenes' own work.

#include "game/foundation/base/SingletonBehaviour.h"

class CrackEffect : public SingletonBehaviour<CrackEffect> {
 public:
  // Shows the crack on the scene's overlay; nothing without one.
  static void Trigger();

  int m_Triggered = 0;
};
