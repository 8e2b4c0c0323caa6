// The oncoming trains: a train is tied to the player rather than to a clock.
// Every frame it stands as far beyond its meeting point, on its own rail, as
// the player still is before it, so the two close in at twice the player's
// speed and meet at the meeting point whatever the speed does.

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/base/Generic.h"
#include "game/gameplay/Constants.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/gameplay/player/PlayerController.h"

namespace {
// How far ahead along the track the player's projection looks for the meeting point.
constexpr float kTrainSearchDistance = 400;
}  // namespace

void PelkObjectRuntime::SetMovingTowardsPelk(const SceneTraveler& lMeetingPoint) {
  m_MeetingPointTraveller = lMeetingPoint;
  m_ChangingTraveller = SceneTraveler();
  m_ProjectedMeeting = m_MeetingPointTraveller.ProjectOntoPrimaryCurve();
  if (m_ProjectedMeeting.IsValid() && m_MeetingPointTraveller.IsValid()) {
    StartRoutine("_TrainUpdate", _TrainUpdate());
    return;
  }
  engine::Log::Warning("Failed to establish valid meeting point and projected meeting point.");
  // It stays in its piece's list and goes back to its pool with the piece.
  Owner().SetActive(false);
}

engine::Routine PelkObjectRuntime::_TrainUpdate() {
  // Stopped when the train's object is deactivated, that is when it is pooled.
  for (;;) {
    p_TrainStep();
    co_await engine::NextFrame();
  }
}

void PelkObjectRuntime::p_TrainStep() {
  const PlayerController* player = PlayerController::Instance().Get();
  if (!player) return;
  const SceneTraveler& projection = player->m_PrimaryProjection;
  if (!projection.IsValid() || !m_ProjectedMeeting.IsValid()) return;
  const float d = projection.DistanceBetween(m_ProjectedMeeting, kTrainSearchDistance);
  if (std::isnan(d)) return p_HideTrain();
  m_ChangingTraveller = m_MeetingPointTraveller;
  m_ChangingTraveller.Advance(d);
  if (!m_ChangingTraveller.IsValid()) return p_HideTrain();

  engine::Transform& self = GetTransform();
  if (m_Hidden) {
    Generic::HideChildren(&self, true);
    m_Hidden = false;
  }
  self.SetPosition(m_ChangingTraveller.position());
  self.SetRotation(engine::Quaternion::LookRotation(-m_ChangingTraveller.tangent()));
  // The horn: once per approach, only for a player on the train's rail index.
  if (d >= 0 && d <= Constants::TrainHootDistance && !m_PlayedIncoming &&
      m_MeetingPointTraveller.OnSameTrack(player->m_playerTraveler)) {
    m_PlayedIncoming = true;
    const PelkObjectDef* def = p_PelkObjectDef.Get();
    if (def && def->m_EndSound)
      if (engine::Ref<AudioManager> audio = AudioManager::Instance())
        audio->PlayCue(def->m_EndSound, false);
  }
}

void PelkObjectRuntime::p_HideTrain() {
  if (m_Hidden) return;
  Generic::HideChildren(&GetTransform(), false);
  m_Hidden = true;
}
