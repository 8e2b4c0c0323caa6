#pragma once
// The curtain on the panel "FadePanel": a full-screen overlay whose alpha
// tween fades the screen to black (in) or back (out). A fade's callback runs
// once, one frame after its tween's end. A new fade replaces the one in
// progress and its callback: each fade has a serial, and a completion acts
// only for the fade that is still current, so a fade started in the frame
// between a tween's end and its completion is not completed early.

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/UISprite.h"
#include "game/foundation/base/SingletonBehaviour.h"
#include "game/ui/UIAction.h"

class FullScreenFade : public SingletonBehaviour<FullScreenFade> {
 public:
  void Update() override;

  // Black: from (0, 0, 0, 0) in, from (0, 0, 0, 1) out; white likewise.
  void FadeInBlack(UIAction lCallback, bool ignoreTimeScale);
  void FadeOutBlack(UIAction lCallback, bool ignoreTimeScale);
  void FadeInWhite(UIAction lCallback, bool ignoreTimeScale);
  void FadeOutWhite(UIAction lCallback, bool ignoreTimeScale);
  // Shows the overlay and plays its tween forward from transparent.
  void FadeIn(UIAction lCallback, bool ignoreTimeScale);
  // Plays the tween back from opaque. The overlay is not shown again, so a
  // fade-out while the curtain is already gone never completes.
  void FadeOut(UIAction lCallback, bool ignoreTimeScale);

  // The alpha tween's end handler, bound in the scene.
  void FadeComplete();
  // The alpha tween is running.
  bool FadeInProgress() const;

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::TweenAlpha> m_AlphaTweener;
  engine::Ref<engine::UISprite> m_TargetSprite;

 private:
  void SetColour(const engine::Color& colour);
  // Starts a fade: the tween on the time base, played from the direction's start.
  void Begin(UIAction lCallback, bool ignoreTimeScale, bool fadeOut);
  engine::Routine _FadeComplete(uint64_t lSerial);

  UIAction m_Callback;
  bool m_IsFadeOut = false;
  bool m_ShouldBeActive = false;
  uint64_t m_FadeSerial = 0;  // of the current fade
  bool m_EndFired = false;    // the current fade's tween has reached its end
};
