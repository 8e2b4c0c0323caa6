#pragma once
// Frame time. One engine clock step per frame: the values below hold for the
// whole frame, even when something sets the time scale mid-frame (the new scale
// applies from the next step).

#include <cstdint>

namespace engine {

struct TimeState {
  double time = 0;          // game time at the frame's start (scaled)
  double unscaledTime = 0;  // unscaled time at the frame's start
  double realtime = 0;      // real time since start-up; runs at scale 0
  float deltaTime = 0;      // this frame's step times the scale; exactly 0 at scale 0
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  int64_t frameCount = 0;  // frames completed; advances at the end of each frame
  int targetFrameRate = -1;
  float fixedDeltaTime = 0.02f;
};

// Read access for game code; the values belong to the current engine.
class Time {
 public:
  static float DeltaTime() { return State().deltaTime; }
  static float UnscaledDeltaTime() { return State().unscaledDeltaTime; }
  static float GameTime() { return float(State().time); }
  static double GameTimeDouble() { return State().time; }
  static float UnscaledTime() { return float(State().unscaledTime); }
  static float RealtimeSinceStartup() { return float(State().realtime); }
  static int64_t FrameCount() { return State().frameCount; }
  static float TimeScale() { return State().timeScale; }
  static void SetTimeScale(float scale) { State().timeScale = scale < 0 ? 0 : scale; }
  static int TargetFrameRate() { return State().targetFrameRate; }
  static void SetTargetFrameRate(int rate) { State().targetFrameRate = rate; }
  static float FixedDeltaTime() { return State().fixedDeltaTime; }

 private:
  static TimeState& State();
};

}  // namespace engine
