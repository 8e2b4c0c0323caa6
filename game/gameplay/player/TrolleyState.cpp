#include "game/gameplay/player/TrolleyState.h"

void TrolleyState::OnStateStart() {}
float TrolleyState::Update(float, bool) {
  return 0;
}
void TrolleyState::OnStateEnd() {}
void TrolleyState::CopyFields(const TrolleyState&, TrolleyState&) {}
void TrolleyState::Speed(float value) {
  prevSpeed = speed;
  speed = value;
}
float TrolleyState::CalculateTrolleySpeed(bool) {
  return 0;
}
float TrolleyState::CalculateModifiedTrolleySpeed(float, float, float) {
  return 0;
}
void TrolleyState::SlowDownFromHit(bool) {}
void TrolleyState::SpeedStep(float) {}
bool TrolleyState::SlowDownStep(float) {
  return false;
}

DoNothingState::DoNothingState() {}
DefaultTrolleyState::DefaultTrolleyState() {}
DrivingState::DrivingState() {}
FlyingState::FlyingState() {}
float FlyingState::Update(float, bool) {
  return 0;
}
SurfingState::SurfingState() {}

#define STUB(Name)                  \
  Name::Name() {}                   \
  void Name::OnStateStart() {}      \
  float Name::Update(float, bool) { \
    return 0;                       \
  }                                 \
  void Name::OnStateEnd() {}
STUB(TrolleySpeedUp)
STUB(TrolleyIdle)
STUB(TrolleySlowDown)
STUB(TrolleyStopped)
STUB(TrolleyFullRested)
STUB(TrolleyRocket)
STUB(TrolleySuperRocket)
STUB(TrolleyMiniRocket)
STUB(DrivingStart)
STUB(DrivingIdle)
STUB(DrivingEnd)
STUB(FlyingStart)
STUB(FlyingIdle)
STUB(FlyingEnd)
STUB(SurfingIdle)
STUB(SurfingSlowDown)
STUB(SurfingStopped)
STUB(SurfingSpeedUp)
