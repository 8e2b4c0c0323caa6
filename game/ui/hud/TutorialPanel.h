#pragma once
// The tutorial overlay on the panel "TutorialPanel": four swipe arrows, each shown by its
// alpha and position tweens, and the tilting-device hint that turns towards a target angle
// one degree a frame.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UITexture.h"

class TutorialPanel : public engine::Behaviour {
 public:
  enum class Arrow { Left, Right, Up, Down };

  void Awake() override;
  void Update() override;
  void Fields(engine::FieldVisitor& v) override;

  // Resets the arrow's two tweens to their start and runs them.
  void ShowArrow(Arrow arrow);
  void OnLArrowTweenComplete() { StopArrow(Arrow::Left); }
  void OnRArrowTweenComplete() { StopArrow(Arrow::Right); }
  void OnUArrowTweenComplete() { StopArrow(Arrow::Up); }
  void OnDArrowTweenComplete() { StopArrow(Arrow::Down); }

  // The hint turns to 20 degrees, to 340 degrees, or back to 0.
  void TiltLeft();
  void TiltRight();
  void TiltNeutral();
  // Back to 0 while fading out; hidden at the fade's end.
  void HideTilt();
  void _TiltOutComplete();

  bool TiltActive() const { return m_TiltActive; }
  float TargetTiltRotation() const { return targetTiltRotation; }

  engine::Ref<engine::Tween> m_LArrowTweenInOut;
  engine::Ref<engine::Tween> m_LArrowTweenPos;
  engine::Ref<engine::Tween> m_RArrowTweenInOut;
  engine::Ref<engine::Tween> m_RArrowTweenPos;
  engine::Ref<engine::Tween> m_UArrowTweenInOut;
  engine::Ref<engine::Tween> m_UArrowTweenPos;
  engine::Ref<engine::Tween> m_DArrowTweenInOut;
  engine::Ref<engine::Tween> m_DArrowTweenPos;
  engine::Ref<engine::UITexture> m_DeviceTilty;
  // Taken from the hint's texture at wake.
  engine::Ref<engine::Tween> m_TiltTweenInOut;
  engine::Ref<engine::Transform> m_TiltyTrans;

 private:
  void StopArrow(Arrow arrow);
  void ShowTilt();

  float targetTiltRotation = 0;
  bool goLeft = false;
  bool m_TiltActive = false;
  int p_TiltOutListener = 0;
};
