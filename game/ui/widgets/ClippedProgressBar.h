#pragma once
// A bar whose filled part is what a clipping panel lets through: the panel's
// clip covers the bar's widget with its right edge moved in by the part not
// yet filled. The shown value runs towards the target over a duration of
// unscaled time, so the bar moves while the game is paused.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/ClippingPanel.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Widget.h"

class ClippedProgressBar : public engine::Behaviour {
 public:
  void Awake() override;
  void Update() override;

  // The value shown.
  float value() const { return m_RealValue; }
  // Shown from the next frame on.
  void value(float lValue) { SetValue(lValue, 0); }
  // Runs from the value shown now to lValue over lOverTime seconds; both 0
  // empties the bar at once.
  void SetValue(float lValue, float lOverTime);
  void SetDepth(int lDepth);
  void ForceAnimationEnd();
  bool IsAnimating() const {
    return m_AnimationDuration != 0 && m_AnimationTime < m_AnimationDuration;
  }
  engine::Ref<engine::Widget> Widget();

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::ClippingPanel> m_ClippingPanel;
  engine::Ref<engine::Panel> m_NonClippingPanel;
  float m_Value = 0;
  float m_AnimationDuration = 0;
  float m_AnimationTime = 0;
  float m_PreAnimationValue = 0;
  float m_RealValue = 0;
  engine::Ref<engine::Widget> m_Widget;
  bool m_NeedUpdate = false;

 private:
  // Clips the panel to the filled part of the widget and redraws it now.
  void RefreshFill();
  // The clip covers the widget with its right edge moved in by the inset (units).
  void ClipTo(int lRightInset);
};
