/*
 * Turns a value from 0 to 1 into a cut on the right side of the clipping panel. SetValue records
 * the target, the duration and the starting point; Update then moves m_RealValue along that run,
 * and RefreshFill converts it into an inset that ClipTo applies. Except when emptying at once, a
 * new target changes the picture from the next Update on, since SetValue redraws with the old
 * m_RealValue. ForceAnimationEnd skips the rest of a run.
 */
#include "game/ui/widgets/ClippedProgressBar.h"

#include <algorithm>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

ENGINE_REGISTER(ClippedProgressBar);

void ClippedProgressBar::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_ClippingPanel", m_ClippingPanel);
  v.Field("m_NonClippingPanel", m_NonClippingPanel);
  v.Field("m_Value", m_Value);
  v.Field("m_AnimationDuration", m_AnimationDuration);
  v.Field("m_AnimationTime", m_AnimationTime);
  v.Field("m_PreAnimationValue", m_PreAnimationValue);
  v.Field("m_RealValue", m_RealValue);
}

// The lookup result is kept in m_Widget, which is not among the visited fields. While no widget is
// found, each call looks again.
engine::Ref<engine::Widget> ClippedProgressBar::Widget() {
  if (!m_Widget) m_Widget = Owner().GetComponent<engine::Widget>();
  return m_Widget;
}

void ClippedProgressBar::Awake() {
  if (!m_ClippingPanel) return;
  m_ClippingPanel->SetSoftClip(true);
  m_ClippingPanel->SetSoftness({0, 0});
  ClipTo(0);  // the whole bar, until a value is set
}

void ClippedProgressBar::SetValue(float lValue, float lOverTime) {
  // Emptying writes m_RealValue here instead of leaving it to Update, so value() returns 0 as soon
  // as the call is over.
  if (lValue == 0 && lOverTime == 0) {
    m_NeedUpdate = false;
    m_Value = 0;
    m_AnimationDuration = 0;
    m_AnimationTime = 0;
    m_PreAnimationValue = 0;
    m_RealValue = 0;
  } else {
    m_AnimationTime = 0;
    m_Value = engine::Mathf::Clamp01(lValue);
    m_AnimationDuration = lOverTime;
    // Starting from the shown value avoids a jump when a run is interrupted: if a run to 1 has
    // reached 0.5 and the new target is 0.2, the bar moves from 0.5 down to 0.2.
    m_PreAnimationValue = m_RealValue;
    m_NeedUpdate = true;
  }
  RefreshFill();
}

void ClippedProgressBar::Update() {
  // A run towards the value already shown still takes its time, so that
  // IsAnimating ends when the duration is over.
  const bool lRunning = m_AnimationDuration > 0 && m_AnimationTime < m_AnimationDuration;
  if (m_Value == m_RealValue && !m_NeedUpdate && !lRunning) return;
  if (m_AnimationDuration > 0) {
    // The cap lets the time land exactly on the duration, which is what turns IsAnimating false. A
    // run from 0.2 to 0.8 over 2 seconds has covered a quarter after 0.5 seconds and shows 0.35.
    m_AnimationTime =
        std::min(m_AnimationTime + engine::Time::UnscaledDeltaTime(), m_AnimationDuration);
    m_RealValue =
        m_PreAnimationValue + (m_Value - m_PreAnimationValue) *
                                  engine::Mathf::Clamp01(m_AnimationTime / m_AnimationDuration);
  } else {
    m_RealValue = m_Value;
  }
  RefreshFill();
}

// With m_RealValue at 0.75 and a widget 200 units wide the inset is 50; at 1 it is 0 and nothing
// is cut off.
void ClippedProgressBar::RefreshFill() {
  if (engine::Ref<engine::Widget> lWidget = Widget())
    // Whole units: the bar may show one unit less than its share.
    ClipTo(int((1 - m_RealValue) * float(lWidget->Width())));
  m_NeedUpdate = false;
}

void ClippedProgressBar::ClipTo(int lRightInset) {
  engine::Ref<engine::Widget> lWidget = Widget();
  if (lWidget && m_ClippingPanel) {
    engine::Rect lRect = lWidget->LocalRect();
    lRect.width -= float(lRightInset);
    const engine::Transform& lFrom = lWidget->GetTransform();
    const engine::Transform& lTo = m_ClippingPanel->GetTransform();
    // The corners go through world space because widget and panel may have different transforms.
    // Two opposite corners describe the area only while the panel is not rotated against the
    // widget.
    const engine::Vector3 lMin =
        lTo.InverseTransformPoint(lFrom.TransformPoint({lRect.XMin(), lRect.YMin(), 0}));
    const engine::Vector3 lMax =
        lTo.InverseTransformPoint(lFrom.TransformPoint({lRect.XMax(), lRect.YMax(), 0}));
    m_ClippingPanel->SetClipRect(engine::Rect::MinMaxRect(lMin.x, lMin.y, lMax.x, lMax.y));
    m_ClippingPanel->Rebuild();
  }
}

void ClippedProgressBar::SetDepth(int lDepth) {
  if (m_ClippingPanel) m_ClippingPanel->SetDepth(lDepth);
  if (m_NonClippingPanel) m_NonClippingPanel->SetDepth(lDepth + 1);
}

// Clearing the duration ends IsAnimating and keeps the next Update from interpolating again from
// the old starting point.
void ClippedProgressBar::ForceAnimationEnd() {
  m_AnimationDuration = 0;
  m_AnimationTime = 0;
  m_RealValue = m_Value;
  RefreshFill();
}
