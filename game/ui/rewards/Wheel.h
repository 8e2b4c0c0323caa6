#pragma once
// The wheel of fortune: the wheel turns by itself, speeding up until the
// player presses stop, then slows down, bounces back at pegs below a crawl
// and reports the prize of the segment under the pointer once it rests. The
// panel around it spends a wheel token per spin, grants the prize and, after
// the last spin, hands over to the game-over panel.

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tween.h"
#include "game/foundation/base/SingletonBehaviour.h"

class WheelOfFortunePanel;

class Wheel : public engine::Behaviour {
 public:
  enum class WheelItems : int32_t {
    SmCoin = 0,
    Rocket = 1,
    SuRocket = 2,
    Battery = 3,
    Skull = 4,
    Helmet = 5,
    Token = 6,
    LgCoin = 7
  };

  static constexpr float START_SPIN = 40.0f;
  static constexpr float SPIN_INCR_RATE = 2.5f;
  static constexpr float MAX_SPIN = 400.0f;
  static constexpr float SPIN_DECAY_RATE = 0.55f;
  static constexpr float PEG_BOUNCE_VALUE = 30.0f;
  static constexpr float SPIN_STOPPED_VAL = 4.0f;
  static constexpr float TICK_THRESHOLD = 200.0f;
  static constexpr float BOUNCE_PAUSE_FRAMES = 3.0f;

  // A local z angle in degrees folded into (-180, 180].
  static float FoldAngle(float lDegrees);
  // The prize of the segment at a local z angle.
  static WheelItems SegmentPrize(float lDegrees);
  // Whether a peg is under the pointer at a local z angle.
  static bool PegUnderPointer(float lDegrees);

  void Start() override;
  void Update() override;

  // Starts the slow-down.
  void Stop() { _decaySpin = true; }
  // Speed 40, not slowing, not stopped, bounce counter 0.
  void Restart();

  // The wheel's local z angle, folded.
  float CurrentAngle() const;

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<WheelOfFortunePanel> m_WheelPanel;
  engine::Ref<engine::Transform> _thisTrans;
  engine::Vector3 _spinVec;
  float _spinRate = START_SPIN;
  float _bounceBackCounter = 0;
  bool _decaySpin = false;
  bool _stopped = false;
};

std::string_view WheelItemName(Wheel::WheelItems lItem);

class WheelOfFortunePanel : public SingletonBehaviour<WheelOfFortunePanel> {
 public:
  using WheelItems = Wheel::WheelItems;

  // Seconds of game time before the stop button comes back after a prize.
  static constexpr float BUTTON_DELAY_SECONDS = 1;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void SetNumSpins(int lNum);
  int NumSpins() const { return _numSpins; }
  // Grants the prize and shows its text.
  void ShowItemReceived(WheelItems lItem);
  // The stop button's press events: acts on a press, once per spin.
  void PressedStopButton(engine::SceneObject* go, bool pressed);
  // The end of the result label's fade.
  void TweenComplete();
  engine::Routine _ShowButtonAfterDelay();

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::SceneObject> m_Button;
  engine::Ref<engine::EventListener> m_ButtonListener;
  engine::Ref<Wheel> m_Wheel;
  engine::Ref<engine::Label> m_WotUGotLabel;
  engine::Ref<engine::Tween> m_WotUGotTween;
  engine::Ref<engine::Label> m_SpinsLabel;
  engine::Ref<engine::SceneObject> m_Character;
  int _numSpins = 0;

 private:
  void SetButtonState(bool lActive);
};
