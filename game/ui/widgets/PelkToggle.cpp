/*
 * Brings a drag's end and a change from code together in Animate, which either starts the _Anim
 * routine or calls BeginRun and EndRun back to back. The slider holds the on/off state; no
 * separate flag is kept, so value() follows its position even in the middle of a run. EndRun calls
 * the handlers last, when slider and decorations already have their final state.
 */
#include "game/ui/widgets/PelkToggle.h"

#include <cmath>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Handlers.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

ENGINE_REGISTER(PelkToggle);
ENGINE_HANDLER(PelkToggle, OnValueChange);

void PelkToggle::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_Slider", m_Slider);
  v.Field("m_ActiveThumb", m_ActiveThumb);
  v.Field("m_InactiveThumb", m_InactiveThumb);
  v.Field("m_ActiveDecoration", m_ActiveDecoration);
  v.Field("m_InactiveDecoration", m_InactiveDecoration);
  v.Field("m_OnChanged", m_OnChanged.Entries());
}

void PelkToggle::Awake() {
  if (!m_Slider) return;
  m_EventListener = &engine::EventListener::Get(m_Slider->Owner());
  engine::Ref<PelkToggle> lSelf(this);
  m_EventListener->onDragEnd.Subscribe(
      [lSelf](engine::EventListener&) {
        if (lSelf) lSelf->OnValueChange();
      },
      lSelf);
}

bool PelkToggle::value() const {
  return m_Slider && m_Slider->Value() >= 0.5f;
}

void PelkToggle::value(bool lValue) {
  Animate(lValue ? 1.0f : 0.0f, 0);
}

// Exactly 0.5 counts as on, as in value(). The run leads away from the middle, so value() gives
// the same answer during it unless the slider is moved otherwise.
void PelkToggle::OnValueChange() {
  Animate(SliderValue() >= 0.5f ? 1.0f : 0.0f, ANIM_TIME);
}

float PelkToggle::SliderValue() const {
  return m_Slider ? m_Slider->Value() : 0;
}

void PelkToggle::SetSliderValue(float lValue) {
  if (!m_Slider) return;
  m_Slider->SetValue(lValue);
  m_Slider->UpdateThumb();
}

void PelkToggle::Animate(float lTargetValue, float lOverTime) {
  // The product is zero when no time is given or the slider is already at the target. Setting the
  // current value again therefore still runs the handlers.
  if (lOverTime * std::fabs(lTargetValue - SliderValue()) > 0) {
    StartRoutine(_Anim(lTargetValue, lOverTime));
    return;
  }
  BeginRun(lTargetValue);
  EndRun(lTargetValue);
}

void PelkToggle::BeginRun(float lTargetValue) {
  const bool lOn = lTargetValue >= 0.5f;
  if (m_ActiveThumb) m_ActiveThumb->SetActive(lOn);
  if (m_InactiveThumb) m_InactiveThumb->SetActive(!lOn);
  // Both decorations stay hidden until EndRun shows the one that fits the target.
  if (m_ActiveDecoration) m_ActiveDecoration->SetActive(false);
  if (m_InactiveDecoration) m_InactiveDecoration->SetActive(false);
}

void PelkToggle::EndRun(float lTargetValue) {
  const bool lOn = lTargetValue >= 0.5f;
  SetSliderValue(lTargetValue);
  if (m_ActiveDecoration) m_ActiveDecoration->SetActive(lOn);
  if (m_InactiveDecoration) m_InactiveDecoration->SetActive(!lOn);
  m_OnChanged.Invoke(this);
}

engine::Routine PelkToggle::_Anim(float lTargetValue, float lOverTime) {
  const float lStart = SliderValue();
  // Run time shrinks with the distance: letting go at 0.6 leaves 0.4 to go, so 0.25 seconds become
  // 0.1. Start and run time are fixed before the loop because the slider moves within it.
  const float lRunTime = lOverTime * std::fabs(lTargetValue - lStart);
  float lElapsed = 0;
  BeginRun(lTargetValue);
  while (lRunTime > lElapsed) {
    lElapsed += engine::Time::UnscaledDeltaTime();
    // With frames of 0.04 seconds that run sets 0.76, 0.92 and 1. The wait after the last step
    // puts EndRun one frame after the arrival. A zero run time skips the loop and with it the
    // division.
    SetSliderValue(lStart + engine::Mathf::Clamp01(lElapsed / lRunTime) * (lTargetValue - lStart));
    co_await engine::NextFrame();
  }
  EndRun(lTargetValue);
}
