#pragma once
// The trolley's way of moving: the player holds one current state. Each frame
// the state computes the speed, moves the player along the track through the
// generator and answers the distance moved; it says which manoeuvres are
// allowed and which animations go with it, and hands over to the successor it
// built when it started once its time or its animation is up. Other rules of
// the player replace the current state directly.
//
// States are shared: the player holds its current one and each started state
// its successor, so a state that hands over inside its own update stays alive
// until that update returns.

#include <cstdint>
#include <memory>

#include "game/gameplay/character/CharacterController.h"

class TrolleyState : public std::enable_shared_from_this<TrolleyState> {
 public:
  // The family a state's class belongs to, fixed when the state is made, so the
  // player's frame can ask it without a cast.
  enum class Family : uint8_t { Nothing, Running, Rocket, Driving, Flying, Surfing };

  virtual ~TrolleyState() = default;

  Family family() const { return family_; }
  // The power-ups that take over the trolley: the rockets, the car and the copter.
  bool IsPowerup() const {
    return family_ == Family::Rocket || family_ == Family::Driving || family_ == Family::Flying;
  }

  virtual void OnStateStart();
  // One frame: answers the distance the player moved.
  virtual float Update(float elapsedTime, bool invincible);
  virtual void OnStateEnd();

  // A new state of this one's class, made as any state is made (with its
  // construction's effect on Speed).
  virtual std::shared_ptr<TrolleyState> NewOfSameClass() const = 0;
  // Copies the state's fields, the successor included (then shared).
  static void CopyFields(const TrolleyState& from, TrolleyState& to);

  // Class-wide speed, units per second; setting it keeps the old value in PrevSpeed.
  static float Speed() { return speed; }
  static void Speed(float value);
  static float PrevSpeed() { return prevSpeed; }

  // The target speed for the run distance and the last hit (summer: the surfboard's).
  static float CalculateTrolleySpeed(bool summer);
  // The next speed: friction, the slope of the trolley, the cap at 1.5 times the
  // target and the acceleration limit.
  static float CalculateModifiedTrolleySpeed(float desiredSpeed, float currentSpeed,
                                             float deltaTime);
  static void SlowDownFromHit(bool lSummer);

  bool trolleyVisible = false;
  bool canLean = false;
  bool canJump = false;
  bool canSwitch = false;
  bool canUsePowerup = false;
  bool canSlam = false;
  bool loopingAnim = false;
  bool endWithAnim = true;
  CharAnim stateAnimation = CharAnim::idle;
  CharAnim jumpAnim = CharAnim::idle;
  CharAnim bigJumpAnim = CharAnim::idle;
  CharAnim duckAnim = CharAnim::idle;
  std::shared_ptr<TrolleyState> nextState;
  float currentTime = 0;
  float endTime = 0;
  float speedMod = 1;
  float speedIncrement = 1;
  float verticalBob = 0;
  float horizontalBob = 0;

 protected:
  explicit TrolleyState(Family family = Family::Running) : family_(family) {}
  // Moves the player, advances the time and ends the state when its time or
  // its animation is up; a state that has already ended in this update
  // (endedAlready) is not ended again.
  float BaseUpdate(float elapsedTime, bool invincible, bool endedAlready);
  // The driving states' frame: the speed step, the base update, the energy drain.
  float DriveUpdate(float elapsedTime, bool invincible);
  // The shared speed step towards the standard target.
  static void SpeedStep(float elapsedTime);
  // The slow-down step; true when the state ended.
  bool SlowDownStep(float elapsedTime);
  // Keeps this state alive for the rest of the caller's scope, also when the
  // call replaces it as the player's current state.
  std::shared_ptr<TrolleyState> KeepAlive() { return weak_from_this().lock(); }

 private:
  static void RegisterReset();

  Family family_;

  inline static float speed = 0;
  inline static float prevSpeed = 0;
  inline static bool noSceneReported = false;
};

// Makes a state, applying its construction's effect on Speed.
template <class T>
std::shared_ptr<T> MakeState() {
  return std::make_shared<T>();
}

#define TROLLEY_STATE_CLASS(Name)                                 \
  std::shared_ptr<TrolleyState> NewOfSameClass() const override { \
    return MakeState<Name>();                                     \
  }

class DoNothingState : public TrolleyState {
 public:
  DoNothingState();
  TROLLEY_STATE_CLASS(DoNothingState)
};

// The running states: the trolley is shown.
class DefaultTrolleyState : public TrolleyState {
 protected:
  explicit DefaultTrolleyState(Family family = Family::Running);
};

// The car power-up: the trolley is hidden, the manoeuvres play no animation.
class DrivingState : public TrolleyState {
 protected:
  DrivingState();
};

// The copter power-up: the speed step runs a second time in every update.
class FlyingState : public TrolleyState {
 public:
  float Update(float elapsedTime, bool invincible) override;

 protected:
  FlyingState();
  // The copter states' frame: a speed step before the flying update, then the drain.
  float FlyUpdate(float elapsedTime, bool invincible);
};

// The summer world's surfboard.
class SurfingState : public TrolleyState {
 protected:
  SurfingState();
};

#define TROLLEY_STATE(Name, Base)                              \
  class Name : public Base {                                   \
   public:                                                     \
    Name();                                                    \
    void OnStateStart() override;                              \
    float Update(float elapsedTime, bool invincible) override; \
    TROLLEY_STATE_CLASS(Name)                                  \
  };

// The rockets also have end actions of their own, run when their time is up.
#define TROLLEY_ROCKET_STATE(Name)                             \
  class Name : public DefaultTrolleyState {                    \
   public:                                                     \
    Name();                                                    \
    void OnStateStart() override;                              \
    float Update(float elapsedTime, bool invincible) override; \
    void OnStateEnd() override;                                \
    TROLLEY_STATE_CLASS(Name)                                  \
  };

TROLLEY_STATE(TrolleySpeedUp, DefaultTrolleyState)
TROLLEY_STATE(TrolleyIdle, DefaultTrolleyState)
TROLLEY_STATE(TrolleySlowDown, DefaultTrolleyState)
TROLLEY_STATE(TrolleyStopped, DefaultTrolleyState)
TROLLEY_STATE(TrolleyFullRested, DefaultTrolleyState)
TROLLEY_ROCKET_STATE(TrolleyRocket)
TROLLEY_ROCKET_STATE(TrolleySuperRocket)
TROLLEY_ROCKET_STATE(TrolleyMiniRocket)
TROLLEY_STATE(DrivingStart, DrivingState)
TROLLEY_STATE(DrivingIdle, DrivingState)
TROLLEY_STATE(DrivingEnd, DrivingState)
TROLLEY_STATE(FlyingStart, FlyingState)
TROLLEY_STATE(FlyingIdle, FlyingState)
TROLLEY_STATE(FlyingEnd, FlyingState)
TROLLEY_STATE(SurfingIdle, SurfingState)
TROLLEY_STATE(SurfingSlowDown, SurfingState)
TROLLEY_STATE(SurfingStopped, SurfingState)
TROLLEY_STATE(SurfingSpeedUp, SurfingState)

#undef TROLLEY_STATE
#undef TROLLEY_ROCKET_STATE
