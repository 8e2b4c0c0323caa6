#pragma once
// The cracked-screen overlay shown on a hit. It stays up until Hide (or until
// the scene's own wiring of its tween's end hides it).

#include "engine/core/Ref.h"
#include "engine/ui/TweenAlpha.h"
#include "game/foundation/base/SingletonBehaviour.h"

class CrackEffect : public SingletonBehaviour<CrackEffect> {
 public:
  // Shows the crack: its object comes up and the alpha tween plays from its start.
  // Nothing without an overlay in the scene.
  static void Trigger();
  // The registered overlay, else the one on the panel "CrackEffect": an overlay
  // inactive at load never wakes, so it never registers.
  static engine::Ref<CrackEffect> Find();

  void Hide();
  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::TweenAlpha> m_AlphaTween;

 private:
  void Show();
};
