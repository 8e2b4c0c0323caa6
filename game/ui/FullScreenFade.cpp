/*
 * Runs full-screen fades one at a time. The coloured variants set the start colour and go on to
 * FadeIn or FadeOut, which both pass through Begin; it records the callback and direction and
 * starts the tween. The tween's end calls FadeComplete, which starts a routine that waits a frame,
 * checks that its fade is still the current one and then runs the callback.
 */
#include "game/ui/FullScreenFade.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"

ENGINE_REGISTER(FullScreenFade);
ENGINE_HANDLER(FullScreenFade, FadeComplete);

void FullScreenFade::Fields(engine::FieldVisitor& v) {
  v.Field("m_AlphaTweener", m_AlphaTweener);
  v.Field("m_TargetSprite", m_TargetSprite);
}

void FullScreenFade::SetColour(const engine::Color& colour) {
  if (m_TargetSprite) m_TargetSprite->SetColor(colour);
}

void FullScreenFade::FadeInBlack(UIAction lCallback, bool ignoreTimeScale) {
  SetColour({0, 0, 0, 0});
  FadeIn(std::move(lCallback), ignoreTimeScale);
}

void FullScreenFade::FadeOutBlack(UIAction lCallback, bool ignoreTimeScale) {
  SetColour({0, 0, 0, 1});
  FadeOut(std::move(lCallback), ignoreTimeScale);
}

void FullScreenFade::FadeInWhite(UIAction lCallback, bool ignoreTimeScale) {
  SetColour({1, 1, 1, 0});
  FadeIn(std::move(lCallback), ignoreTimeScale);
}

void FullScreenFade::FadeOutWhite(UIAction lCallback, bool ignoreTimeScale) {
  SetColour({1, 1, 1, 1});
  FadeOut(std::move(lCallback), ignoreTimeScale);
}

void FullScreenFade::FadeIn(UIAction lCallback, bool ignoreTimeScale) {
  if (m_AlphaTweener) m_AlphaTweener->Owner().SetActive(true);
  Owner().SetActive(true);
  Begin(std::move(lCallback), ignoreTimeScale, false);
}

void FullScreenFade::FadeOut(UIAction lCallback, bool ignoreTimeScale) {
  Owner().SetActive(true);
  Begin(std::move(lCallback), ignoreTimeScale, true);
}

void FullScreenFade::Begin(UIAction lCallback, bool ignoreTimeScale, bool fadeOut) {
  // The fade before this one is dropped, its pending completion with it.
  ++m_FadeSerial;
  m_EndFired = false;
  StopRoutine("_FadeComplete");
  m_Callback = std::move(lCallback);
  m_IsFadeOut = fadeOut;
  if (!m_AlphaTweener) {
    // Nothing to wait for: the flow goes on at once.
    engine::Log::Error("FullScreenFade: no alpha tween to fade with", this);
    m_ShouldBeActive = false;
    // Moved out before the call, so a callback that starts another fade can store its own in
    // m_Callback.
    UIAction lDone = std::move(m_Callback);
    m_Callback = {};
    lDone();
    return;
  }
  m_AlphaTweener->SetIgnoreTimeScale(ignoreTimeScale);
  m_AlphaTweener->Play(!fadeOut);
  // The reset follows Play, which picks the direction, so the tween goes to the start of that
  // direction.
  m_AlphaTweener->ResetToBeginning();
  m_ShouldBeActive = true;
}

void FullScreenFade::FadeComplete() {
  // A second end event for the same fade is ignored, so its callback cannot run twice.
  if (m_EndFired) return;
  m_EndFired = true;
  StartRoutine("_FadeComplete", _FadeComplete(m_FadeSerial));
}

engine::Routine FullScreenFade::_FadeComplete(uint64_t lSerial) {
  co_await engine::NextFrame();
  if (lSerial != m_FadeSerial || !m_ShouldBeActive) co_return;
  // Cleared before the callback: one that starts a new fade sets it again, and clearing it later
  // would keep that fade from completing.
  m_ShouldBeActive = false;
  if (m_IsFadeOut && m_AlphaTweener) m_AlphaTweener->Owner().SetActive(false);
  m_Callback();
}

bool FullScreenFade::FadeInProgress() const {
  return m_AlphaTweener && m_AlphaTweener->IsActiveAndEnabled();
}

// m_EndFired keeps a finished tween from being switched on again while its completion waits for
// the next frame.
void FullScreenFade::Update() {
  // A fade whose tween was switched off before its end goes on.
  if (m_ShouldBeActive && !m_EndFired && m_AlphaTweener && !m_AlphaTweener->Enabled())
    m_AlphaTweener->SetEnabled(true);
}
