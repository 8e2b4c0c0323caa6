#pragma once
// The UI root of the game scene: the panel registry (UIBase), the black
// curtain's entry points and the start that shows the main menu. Everything
// the registry scans lies below the parent of this object.

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "game/ui/UIAction.h"
#include "game/ui/UIBase.h"

class UIController : public UIBase<UIController> {
 public:
  void Awake() override;
  void Start() override;

  // The curtain comes in (screen to black) or goes away, and the callback
  // runs once that has completed. With no curtain at all the callback runs
  // before the call returns.
  void TriggerFadeIn(UIAction lCallback, bool ignoreTimeScale);
  void TriggerFadeOut(UIAction lCallback, bool ignoreTimeScale);

  engine::Ref<engine::AudioClip> MenuMusic() const { return m_MenuMusic; }

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::AudioClip> m_MenuMusic;

 private:
  void TriggerFade(UIAction lCallback, bool ignoreTimeScale, bool fadeIn);
};
