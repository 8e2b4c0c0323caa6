#pragma once
// Starts a run on the first track scene as soon as the game scene starts, and
// writes the run's manoeuvres and progress to the log. It stands in for the
// menus' play button and the run controller until those exist, so that the
// game can be played and checked headless. It also makes the managers that
// the start-up scene keeps (the profile, the texts, the cues) when the game
// scene is started on its own.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "game/gameplay/player/PlayerController.h"

class QuickRun : public engine::Behaviour {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;

  // Stands in for the knock intro: the trolley waits this long at the start.
  float m_IntroSeconds = 1;
  // A progress line every this many frames; 0 writes none.
  int m_ReportEvery = 60;

 private:
  engine::Routine p_Run();

  PlayerController::JumpState p_LastJumpState = PlayerController::JumpState::None;
  int p_LastRail = -1;
  int64_t p_Frames = 0;
};
