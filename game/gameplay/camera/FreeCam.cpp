#include "game/gameplay/camera/FreeCam.h"

#include "engine/content/ClassRegistry.h"
#include "engine/core/Transform.h"
#include "game/gameplay/camera/GameCam.h"

ENGINE_REGISTER(FreeCam);

void FreeCam::Awake() {
  SingletonBehaviour<FreeCam>::Awake();
  Owner().SetActive(false);
}

void FreeCam::Activate() {
  engine::Ref<FreeCam> lFree = Instance();
  if (!lFree) return;
  if (engine::Ref<GameCam> lRun = GameCam::Instance())
    lFree->GetTransform().SetPositionAndRotation(lRun->GetTransform().Position(),
                                                 lRun->GetTransform().Rotation());
  lFree->Owner().SetActive(true);
}

void FreeCam::Deactivate() {
  if (engine::Ref<FreeCam> lFree = Instance()) lFree->Owner().SetActive(false);
}
