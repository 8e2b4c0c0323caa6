/*
 * Counts down the time a touch blocker may stay up and switches its object off when that runs out;
 * Show reaches the one registered blocker and only logs when there is none.
 */
#include "game/ui/ClickBlocker.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

ENGINE_REGISTER(ClickBlocker);

void ClickBlocker::Fields(engine::FieldVisitor& v) {
  v.Field("pTimeLeft", pTimeLeft);
}

void ClickBlocker::Awake() {
  SingletonBehaviour::Awake();
  Owner().SetActive(false);
}

void ClickBlocker::Show(bool lState) {
  engine::Ref<ClickBlocker> lBlocker = Instance();
  if (!lBlocker) {
    engine::Log::Error(lState ? "ClickBlocker.Show(true): there is no click blocker"
                              : "ClickBlocker.Show(false): there is no click blocker");
    return;
  }
  lBlocker->SetShown(lState);
}

void ClickBlocker::SetShown(bool lState) {
  Owner().SetActive(lState);
  pTimeLeft = kShowSeconds;
}

void ClickBlocker::Update() {
  pTimeLeft -= engine::Time::UnscaledDeltaTime();
  // At exactly 0 it stays for one more frame. Hiding also sets the time back to kShowSeconds.
  if (pTimeLeft < 0) SetShown(false);
}
