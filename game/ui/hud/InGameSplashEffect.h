#pragma once
// The splash over the screen when the trolley runs through a puddle: snow in the ice world,
// water everywhere else. It lies on the panel "SplashEffect"; its alpha tween's end hides it.

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Tween.h"
#include "game/foundation/base/SingletonBehaviour.h"

class InGameSplashEffect : public SingletonBehaviour<InGameSplashEffect> {
 public:
  // Shows the splash of the current world. Before the overlay has woken, the one on the
  // registered panel "SplashEffect" is activated first; with neither, nothing happens.
  static void Trigger();

  void Awake() override;
  void Fields(engine::FieldVisitor& v) override;
  // The end of the splash: the overlay's object goes inactive.
  void Hide();

  engine::Ref<engine::Tween> m_AlphaTween;
  engine::Ref<engine::SceneObject> m_Snow;
  engine::Ref<engine::SceneObject> m_Water;

 private:
  void Play();
};
