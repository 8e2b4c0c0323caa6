#pragma once
// Per-engine drawing state: the scene's render settings, the cameras and the
// frame's draw list. In the pre-render step of every frame each enabled camera
// on an active object, in increasing depth, calls OnPreRender on the enabled
// behaviours of its object; after the GUI pass the draw list is collected.

#include <memory>
#include <vector>

#include "engine/content/Enum.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace engine {

class Behaviour;
class Camera;
class DrawList;
class FieldVisitor;
class MeshFilter;

// What a drawing component is, found once when it joins.
enum class DrawableKind {
  Mesh,
  SkinnedMesh,
  Line,
  Sprite,
  Particles,
  UISprite,
  UITexture,
  Label,
  Light
};

struct Drawable {
  Ref<Behaviour> component;
  DrawableKind kind;
  Ref<MeshFilter> filter;  // mesh renderers: their object's mesh filter, once found
};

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
  ~RenderService() override;

  RenderSettings& Settings() { return settings_; }

  // Cameras join when they first wake and leave when destroyed.
  void AddCamera(Camera& camera);
  // Enabled cameras on active objects, by increasing depth (equal depths in the
  // order they woke).
  std::vector<Camera*> ActiveCameras() const;
  // Fills the list with the active cameras into the given vector.
  void ActiveCameras(std::vector<Camera*>& out) const;

  // Renderers, particle systems, widgets and lights join when they first wake
  // (other components are not drawn) and leave when destroyed.
  void AddDrawable(Behaviour& component);
  std::vector<Drawable>& Drawables() { return drawables_; }

  // What the last frame draws. The list is collected when first asked for
  // after a frame's GUI pass (the front asks once the frame has ended), so a
  // front that draws pays for it and a headless run that never looks does not.
  const DrawList& Frame() {
    if (stale_) CollectFrame();
    return *frame_;
  }
  // Collects the draw list now.
  void CollectFrame();

 private:
  void PreRender();

  RenderSettings settings_;
  std::vector<Ref<Camera>> cameras_;
  std::unique_ptr<DrawList> frame_;
  bool stale_ = false;  // a frame has ended since the list was collected
  std::vector<Camera*> frameCameras_;
  std::vector<Drawable> drawables_;
  // Scratch of PreRender, reused every frame.
  std::vector<Ref<Camera>> order_;
  std::vector<Ref<Behaviour>> targets_;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::FogMode, {engine::FogMode::Linear, "Linear"},
                  {engine::FogMode::Exponential, "Exponential"});
