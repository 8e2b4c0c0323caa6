#pragma once
// Base of the popups: each time the popup's object is shown its position
// and alpha tweens play in; Hide plays them back and, when the position
// tween is back, hides the popup's panel. Escape hides a shown popup.
//
// A popup shown again while it is still tweening out (a message shown from
// a dismissed message's callback) tweens back in and stays: Hide marks it
// hiding, and ShowAgain re-runs the show step for a popup so marked.

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/input/Input.h"
#include "engine/ui/Tween.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "game/foundation/base/SingletonBehaviour.h"
#include "game/ui/UIAction.h"
#include "game/ui/UIController.h"

template <class T>
class PopupBase : public SingletonBehaviour<T> {
 public:
  // The show step.
  void OnEnable() override { PlayIn(); }

  virtual void Hide() {
    m_Hiding = true;
    PlayBack(m_PositionTweener.Get());
    PlayBack(m_AlphaTweener.Get());
    if (m_PositionTweener) {
      engine::Ref<PopupBase> self(this);
      m_PositionTweener->SetOnFinished([self] {
        if (self) self->TransitionOutComplete();
      });
    } else {
      // Nothing to wait for: the popup goes in the next frame.
      engine::Log::Error(this->Owner().Name() + ".Hide: no position tween", this);
      this->StopRoutine("_HideNextFrame");
      this->StartRoutine("_HideNextFrame", _HideNextFrame());
    }
  }

  virtual void TransitionOutComplete() {
    m_Hiding = false;
    if (engine::Ref<UIController> ui = UIController::Instance()) {
      if (!ui->DisplayPanel(this->Owner().Name(), false)) {
        engine::Log::Error(this->Owner().Name() + ": no panel of that name is registered", this);
        this->Owner().SetActive(false);
      }
    } else {
      this->Owner().SetActive(false);
    }
    if (m_PositionTweener) m_PositionTweener->ClearOnFinished();
    OnTransitionOutComplete();
  }

  void Update() override {
    if (engine::Input::GetKeyDown(engine::Key::Escape)) Hide();
  }

  // Tweening out after Hide, not yet hidden.
  bool IsHiding() const { return m_Hiding; }

  void Fields(engine::FieldVisitor& v) override {
    v.Field("m_PositionTweener", m_PositionTweener);
    v.Field("m_AlphaTweener", m_AlphaTweener);
  }

  engine::Ref<engine::TweenPosition> m_PositionTweener;
  engine::Ref<engine::TweenAlpha> m_AlphaTweener;
  // After every hide; kept after use.
  UIAction OnTransitionOutComplete;

 protected:
  // A popup shown while it tweens out tweens in again (its object stayed
  // active, so the show step did not run).
  void ShowAgain() {
    if (m_Hiding) PlayIn();
  }

 private:
  void PlayIn() {
    m_Hiding = false;
    this->StopRoutine("_HideNextFrame");
    PlayIn(m_PositionTweener.Get());
    PlayIn(m_AlphaTweener.Get());
  }
  static void PlayIn(engine::Tween* tween) {
    if (!tween) return;
    tween->ClearOnFinished();
    tween->Play(true);
    tween->ResetToBeginning();
  }
  static void PlayBack(engine::Tween* tween) {
    if (!tween) return;
    tween->Play(false);
    tween->ResetToBeginning();
  }
  engine::Routine _HideNextFrame() {
    co_await engine::NextFrame();
    if (m_Hiding) TransitionOutComplete();
  }

  bool m_Hiding = false;
};
