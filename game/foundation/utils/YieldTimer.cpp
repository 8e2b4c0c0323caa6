/*
 * Measures the real time since a stored mark and compares it with a fixed budget; resuming moves
 * the mark to now, so the next stretch of work gets the whole budget again.
 */
#include "game/foundation/utils/YieldTimer.h"

#include <cfloat>

#include "engine/core/Time.h"

YieldTimer::YieldTimer(float pMaxProcessTime)
    : yieldResumedTime(engine::Time::RealtimeSinceStartup()), maxProcessTime(pMaxProcessTime) {}

YieldTimer YieldTimer::NeverYield() {
  return YieldTimer(FLT_MAX);
}

float YieldTimer::processTime() const {
  return engine::Time::RealtimeSinceStartup() - yieldResumedTime;
}

bool YieldTimer::ShouldYield() const {
  return engine::Time::RealtimeSinceStartup() - yieldResumedTime >= maxProcessTime;
}

void YieldTimer::ResumedFromYield() {
  yieldResumedTime = engine::Time::RealtimeSinceStartup();
}
