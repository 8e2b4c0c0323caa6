#pragma once
// Per-engine drawing state: the scene's render settings and the cameras. In the
// pre-render step of every frame each enabled camera on an active object, in
// increasing depth, calls OnPreRender on the enabled behaviours of its object.

#include <vector>

#include "engine/content/Enum.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace engine {

class Camera;
class FieldVisitor;

enum class FogMode { Linear, Exponential };

// Scene-wide look: fog, ambient light and the sky.
struct RenderSettings {
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogStart = 0.0f;  // linear fog
  float fogEnd = 300.0f;
  float fogDensity = 0.01f;  // exponential fog
  Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
  Ref<Material> skybox;

  void Fields(FieldVisitor& v);
};

class RenderService : public EngineService {
 public:
  explicit RenderService(Engine& engine);

  RenderSettings& Settings() { return settings_; }

  // Cameras join when they first wake and leave when destroyed.
  void AddCamera(Camera& camera);
  // Enabled cameras on active objects, by increasing depth (equal depths in the
  // order they woke).
  std::vector<Camera*> ActiveCameras() const;

 private:
  void PreRender();

  RenderSettings settings_;
  std::vector<Ref<Camera>> cameras_;
  // Scratch of PreRender, reused every frame.
  std::vector<Ref<Camera>> order_;
  std::vector<Ref<Behaviour>> targets_;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::FogMode, {engine::FogMode::Linear, "Linear"},
                  {engine::FogMode::Exponential, "Exponential"});
