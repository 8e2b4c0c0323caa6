#include "game/gameplay/player/PlayerController.h"

#include "engine/content/Enum.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

void PlayerController::Die(DeathType deathType, bool) {
  // One death a frame: whatever else the frame reaches afterwards leaves the run alone.
  if (p_DiedThisFrame()) return;
  m_ReasonForRunEnd = std::string(engine::EnumName(deathType));
  p_DeathFrame = engine::Time::FrameCount();
  SetEnabled(false);
  engine::Log::Info("PlayerController: the run ended by " + m_ReasonForRunEnd);
}
