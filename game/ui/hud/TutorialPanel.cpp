/*
 * Drives the tutorial's swipe arrows and its tilting device picture. Each arrow has two tweens
 * that are rewound and switched on or off together. The tilt calls only set a target angle and a
 * direction; Update then turns the picture step by step until it is close enough. Hiding starts
 * the turn back to upright along with a fade, and the end of that fade switches the picture off.
 */
#include "game/ui/hud/TutorialPanel.h"

#include <cmath>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Handlers.h"
#include "engine/core/SceneObject.h"

ENGINE_REGISTER(TutorialPanel);
ENGINE_HANDLER(TutorialPanel, OnLArrowTweenComplete);
ENGINE_HANDLER(TutorialPanel, OnRArrowTweenComplete);
ENGINE_HANDLER(TutorialPanel, OnUArrowTweenComplete);
ENGINE_HANDLER(TutorialPanel, OnDArrowTweenComplete);

namespace {

// In degrees, and well below half a step, so it absorbs rounding drift without accepting a
// neighbouring step.
constexpr float kCloseEnough = 0.1f;
// Applied once per Update, so the turning speed follows the frame rate.
constexpr float kStepDegrees = 1;

// The distance between two angles around the circle, 0 to 180 degrees.
float AngleBetween(float a, float b) {
  // For 350 and 10 the difference is 340, which is over 180, so the result is 20.
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180 ? 360 - d : d;
}

// The rewind happens when stopping too, so a stopped tween goes back to its start instead of
// freezing midway.
void Run(const engine::Ref<engine::Tween>& tween, bool on) {
  if (!tween) return;
  tween->ResetToBeginning();
  tween->SetEnabled(on);
}

}  // namespace

void TutorialPanel::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_LArrowTweenInOut", m_LArrowTweenInOut);
  v.Field("m_LArrowTweenPos", m_LArrowTweenPos);
  v.Field("m_RArrowTweenInOut", m_RArrowTweenInOut);
  v.Field("m_RArrowTweenPos", m_RArrowTweenPos);
  v.Field("m_UArrowTweenInOut", m_UArrowTweenInOut);
  v.Field("m_UArrowTweenPos", m_UArrowTweenPos);
  v.Field("m_DArrowTweenInOut", m_DArrowTweenInOut);
  v.Field("m_DArrowTweenPos", m_DArrowTweenPos);
  v.Field("m_DeviceTilty", m_DeviceTilty);
}

void TutorialPanel::Awake() {
  if (!m_DeviceTilty) return;
  if (!m_TiltTweenInOut) {
    // Only the first tween found on the device is taken, and only if none was set already.
    for (engine::Tween* tween : engine::Tween::FindAll<engine::Tween>(m_DeviceTilty->Owner())) {
      m_TiltTweenInOut = tween;
      break;
    }
  }
  m_TiltyTrans = &m_DeviceTilty->GetTransform();
}

void TutorialPanel::ShowArrow(Arrow arrow) {
  switch (arrow) {
    case Arrow::Left:
      Run(m_LArrowTweenInOut, true);
      Run(m_LArrowTweenPos, true);
      break;
    case Arrow::Right:
      Run(m_RArrowTweenInOut, true);
      Run(m_RArrowTweenPos, true);
      break;
    case Arrow::Up:
      Run(m_UArrowTweenInOut, true);
      Run(m_UArrowTweenPos, true);
      break;
    case Arrow::Down:
      Run(m_DArrowTweenInOut, true);
      Run(m_DArrowTweenPos, true);
      break;
  }
}

void TutorialPanel::StopArrow(Arrow arrow) {
  switch (arrow) {
    case Arrow::Left:
      Run(m_LArrowTweenInOut, false);
      Run(m_LArrowTweenPos, false);
      break;
    case Arrow::Right:
      Run(m_RArrowTweenInOut, false);
      Run(m_RArrowTweenPos, false);
      break;
    case Arrow::Up:
      Run(m_UArrowTweenInOut, false);
      Run(m_UArrowTweenPos, false);
      break;
    case Arrow::Down:
      Run(m_DArrowTweenInOut, false);
      Run(m_DArrowTweenPos, false);
      break;
  }
}

void TutorialPanel::ShowTilt() {
  m_TiltActive = true;
  if (m_DeviceTilty) m_DeviceTilty->Owner().SetActive(true);
  // Fades in, also after a hide left it faded out.
  if (m_TiltTweenInOut) m_TiltTweenInOut->PlayForward();
}

void TutorialPanel::TiltLeft() {
  ShowTilt();
  targetTiltRotation = 20;
  goLeft = true;
}

void TutorialPanel::TiltRight() {
  ShowTilt();
  // The same lean as TiltLeft to the other side: 20 degrees below zero, written as 340. From
  // upright, Update gets there in 20 negative steps.
  targetTiltRotation = 340;
  goLeft = false;
}

void TutorialPanel::TiltNeutral() {
  targetTiltRotation = 0;
  // Going back reverses the last turn: after TiltLeft the picture stands at 20 and steps down to
  // 0.
  goLeft = !goLeft;
}

void TutorialPanel::HideTilt() {
  // The tilt stays active during the fade, so Update keeps turning the picture while it
  // disappears.
  TiltNeutral();
  if (!m_TiltTweenInOut) {
    // Without a tween no end would be reported, so the hide finishes at once.
    _TiltOutComplete();
    return;
  }
  p_TiltOutListener = m_TiltTweenInOut->SetOnFinished([this] { _TiltOutComplete(); });
  m_TiltTweenInOut->PlayReverse();
}

void TutorialPanel::_TiltOutComplete() {
  m_TiltActive = false;
  if (m_DeviceTilty) m_DeviceTilty->Owner().SetActive(false);
  // The listener belongs to this one fade-out and is removed so that it does not stay attached for
  // later plays.
  if (m_TiltTweenInOut && p_TiltOutListener) m_TiltTweenInOut->RemoveOnFinished(p_TiltOutListener);
  p_TiltOutListener = 0;
}

void TutorialPanel::Update() {
  if (!m_TiltActive || !m_TiltyTrans) return;
  float angle = std::fmod(m_TiltyTrans->LocalEulerAngles().z, 360.0f);
  // fmod keeps the sign, so -20 becomes 340 here, matching the range of the targets.
  if (angle < 0) angle += 360;
  if (AngleBetween(angle, targetTiltRotation) <= kCloseEnough) return;
  m_TiltyTrans->Rotate({0, 0, 1}, goLeft ? kStepDegrees : -kStepDegrees);
}
