#pragma once
// A real-time budget for a long job run inside a waiting routine: do a unit of
// work, ask ShouldYield, wait a frame when it says so, and call
// ResumedFromYield on going on. Time is the real time since start-up, which
// runs on while the time scale is 0.

class YieldTimer {
 public:
  explicit YieldTimer(float pMaxProcessTime);

  // A timer that never asks to yield; a new one at every call.
  static YieldTimer NeverYield();

  // Seconds since the timer was made or last resumed.
  float processTime() const;
  bool ShouldYield() const;
  void ResumedFromYield();
  YieldTimer Copy() const { return *this; }

  // When it was made or last resumed, in real seconds since start-up.
  float yieldResumedTime;
  float maxProcessTime;
};
