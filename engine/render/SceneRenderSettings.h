#pragma once
// A scene's fog, ambient light and sky, applied to the render settings when
// the scene's object wakes. The game may change the settings afterwards.

#include "engine/core/Behaviour.h"
#include "engine/render/RenderService.h"

namespace engine {

class SceneRenderSettings : public Behaviour {
 public:
  void Awake() override;
  void Fields(FieldVisitor& v) override;

  RenderSettings settings;
};

}  // namespace engine
