#pragma once
// The component on every riding character's model. The player and the trolley
// states tell it which animation to show and how many helmets to draw. This is
// the part the player needs: the current animation, played through the
// model's Animation component by the animation's name (a clip per `CharAnim`),
// and the helmet count; the sprite bodies and the head come with the
// character's own work.

#include <cstdint>

#include "engine/content/Enum.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

enum class CharAnim : int32_t {
  idle = 0,
  duck = 1,
  jump = 2,
  lookback = 3,
  slowdown = 4,
  resting = 5,
  rested = 6,
  speedup = 7,
  launch = 8,
  fly = 9,
  land = 10,
  drivestart = 11,
  drive = 12,
  driveend = 13,
  surf = 14,
  sjump = 15,
  sduck = 16,
  bigjump = 17,
  sbigjump = 18,
  none = 19,
  __SIZE__ = 20,
};

ENGINE_ENUM_NAMES(CharAnim, {CharAnim::idle, "idle"}, {CharAnim::duck, "duck"},
                  {CharAnim::jump, "jump"}, {CharAnim::lookback, "lookback"},
                  {CharAnim::slowdown, "slowdown"}, {CharAnim::resting, "resting"},
                  {CharAnim::rested, "rested"}, {CharAnim::speedup, "speedup"},
                  {CharAnim::launch, "launch"}, {CharAnim::fly, "fly"}, {CharAnim::land, "land"},
                  {CharAnim::drivestart, "drivestart"}, {CharAnim::drive, "drive"},
                  {CharAnim::driveend, "driveend"}, {CharAnim::surf, "surf"},
                  {CharAnim::sjump, "sjump"}, {CharAnim::sduck, "sduck"},
                  {CharAnim::bigjump, "bigjump"}, {CharAnim::sbigjump, "sbigjump"},
                  {CharAnim::none, "none"}, {CharAnim::__SIZE__, "__SIZE__"});

class CharacterController : public engine::Behaviour {
 public:
  void Fields(engine::FieldVisitor& v) override;

  // Shows the animation once or looping; `none` leaves the shown one.
  void Play(CharAnim animation, int health);
  void PlayLooped(CharAnim animation, int health);
  void health(int value) { p_Health = value; }
  int health() const { return p_Health; }
  // Whether that animation is the one shown and still playing.
  bool AnimIsPlaying(CharAnim anim) const;
  // Puts the character's model at the seat's world position.
  void PositionCharacter(const engine::Vector3& worldPosition);

  CharAnim pCurrentAnimation = CharAnim::idle;

 private:
  void p_Play(CharAnim animation, int health, bool loop);

  int p_Health = 0;
};
