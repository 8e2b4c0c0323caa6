#pragma once
// An on/off switch made of a slider from 0 to 1: letting go snaps it to the
// nearer end, the thumbs follow the target at once and the decorations show
// once the slider has arrived, when the change handler runs. Setting the
// value from code changes the look and runs the handler within the call.
// It animates on unscaled time, so it moves while the game is paused.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIHandler.h"

class PelkToggle : public engine::Behaviour {
 public:
  // Seconds for a run from one end to the other.
  static constexpr float ANIM_TIME = 0.25f;

  void Awake() override;

  bool value() const;
  void value(bool lValue);
  // The player let go of the slider.
  void OnValueChange();
  engine::Routine _Anim(float lTargetValue, float lOverTime);

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Slider> m_Slider;
  engine::Ref<engine::SceneObject> m_ActiveThumb;
  engine::Ref<engine::SceneObject> m_InactiveThumb;
  engine::Ref<engine::SceneObject> m_ActiveDecoration;
  engine::Ref<engine::SceneObject> m_InactiveDecoration;
  engine::UIHandlerList m_OnChanged;
  engine::Ref<engine::EventListener> m_EventListener;

 private:
  // Without run time everything happens now, even on an inactive object,
  // where no routine can start.
  void Animate(float lTargetValue, float lOverTime);
  float SliderValue() const;
  void SetSliderValue(float lValue);
  void BeginRun(float lTargetValue);
  void EndRun(float lTargetValue);
};
