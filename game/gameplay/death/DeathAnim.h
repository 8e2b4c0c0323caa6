#pragma once
// The animated death pictures under "DeathAnimPanel" and the tap catcher that
// skips the death scenes.
//
// A death picture plays its clip once when it is shown, with the character's
// knock picture; the clip's events play its cues and end with ShowKnock, the
// hand-over to the death knock.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "game/GameEnums.h"

class DeathAnim : public engine::Behaviour {
 public:
  void OnEnable() override;
  void Fields(engine::FieldVisitor& v) override;

  void SetCharacter(CharacterEnum character);

  // Events of the picture's clip.
  void PlayMammoth();
  void PlayDizzy();
  void PlayWooah();
  void PlayCrash();
  void PlayExplosion();
  void PlayBreathe();
  void PlayEmpty();
  void PlayMoth();
  void ShowWallHit();
  void ShowKnock();

  engine::Ref<engine::Material> _Material;
  bool _male = true;
};

// The full-screen button over the death scenes: a tap ends the death sequence.
class DeathAnimClicker : public engine::Behaviour {
 public:
  void ClickedOn();
};
