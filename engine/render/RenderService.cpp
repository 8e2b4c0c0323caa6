/*
 * Keeps the engine's cameras and drawables, runs the pre-render callbacks and gathers the draw
 * list. The constructor hooks two frame steps: one calls PreRender, the other only marks the list
 * stale, which leaves the collecting to the next call of Frame. Cameras and drawables are held by
 * references that turn null when their object goes; PreRender clears out the dead cameras and
 * CollectFrame the dead drawables.
 */
#include "engine/render/RenderService.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"

namespace engine {

void RenderSettings::Fields(FieldVisitor& v) {
  v.Field("m_Fog", fog);
  v.Field("m_FogMode", fogMode);
  v.Field("m_FogColor", fogColor);
  v.Field("m_FogStart", fogStart);
  v.Field("m_FogEnd", fogEnd);
  v.Field("m_FogDensity", fogDensity);
  v.Field("m_AmbientLight", ambientLight);
  v.Field("m_Skybox", skybox);
}

RenderService::RenderService(Engine& engine) : frame_(std::make_unique<DrawList>()) {
  // Both hooks capture this, so the service must still exist whenever the engine runs them.
  engine.AddFrameHook(FrameHook::PreRender, [this] { PreRender(); });
  engine.AddFrameHook(FrameHook::Draw, [this] { stale_ = true; });
}

// Defined here because the header only declares DrawList, and deleting it through the unique_ptr
// needs the full type.
RenderService::~RenderService() = default;

void RenderService::CollectFrame() {
  stale_ = false;
  // Dead entries go first, so that Collect is handed only live components. The camera pointers are
  // raw and are therefore gathered afresh for each collection.
  std::erase_if(drawables_, [](const Drawable& d) { return !d.component; });
  ActiveCameras(frameCameras_);
  frame_->Collect(frameCameras_, settings_, drawables_);
}

void RenderService::AddDrawable(Behaviour& component) {
  const Behaviour* b = &component;
  DrawableKind kind;
  // The first match wins, so the special renderers are tested before Renderer; a class derived
  // from it would otherwise be filed as a plain mesh.
  if (dynamic_cast<const SkinnedMeshRenderer*>(b))
    kind = DrawableKind::SkinnedMesh;
  else if (dynamic_cast<const LineRenderer*>(b))
    kind = DrawableKind::Line;
  else if (dynamic_cast<const SpriteRenderer*>(b))
    kind = DrawableKind::Sprite;
  else if (dynamic_cast<const Renderer*>(b))
    kind = DrawableKind::Mesh;
  else if (dynamic_cast<const ParticleSystem*>(b))
    kind = DrawableKind::Particles;
  else if (dynamic_cast<const UISprite*>(b))
    kind = DrawableKind::UISprite;
  else if (dynamic_cast<const UITexture*>(b))
    kind = DrawableKind::UITexture;
  else if (dynamic_cast<const Label*>(b))
    kind = DrawableKind::Label;
  else if (dynamic_cast<const Light*>(b))
    kind = DrawableKind::Light;
  else
    return;  // a widget kind that draws nothing of its own
  // Nothing looks for an earlier entry, so a component should join only once; a second call would
  // list it twice.
  drawables_.push_back({Ref<Behaviour>(&component), kind, {}});
}

void RenderService::AddCamera(Camera& camera) {
  cameras_.emplace_back(camera);
}

std::vector<Camera*> RenderService::ActiveCameras() const {
  std::vector<Camera*> out;
  ActiveCameras(out);
  return out;
}

void RenderService::ActiveCameras(std::vector<Camera*>& out) const {
  out.clear();
  for (auto& c : cameras_)
    if (c && c->IsActiveAndEnabled()) out.push_back(c.Get());
  // Insertion sort: stable and allocation-free for the few cameras there are.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j]->Depth() < out[j - 1]->Depth(); --j)
      std::swap(out[j], out[j - 1]);
}

void RenderService::PreRender() {
  std::erase_if(cameras_, [](const Ref<Camera>& c) { return !c; });
  // The lists are kept between frames, so a steady frame allocates nothing.
  order_.clear();
  // The loop below walks this copy, because a callback may wake a new camera and so grow cameras_
  // in the middle of the walk.
  for (auto& c : cameras_)
    if (c && c->IsActiveAndEnabled()) order_.push_back(c);
  // Equal depths keep the order they woke; an insertion sort of the few
  // cameras needs no buffer (std::stable_sort takes one every call).
  for (size_t i = 1; i < order_.size(); ++i)
    for (size_t j = i; j > 0 && order_[j]->Depth() < order_[j - 1]->Depth(); --j)
      std::swap(order_[j], order_[j - 1]);
  for (auto& camera : order_) {
    // A callback may switch off a later camera or its object.
    if (!camera || !camera->IsActiveAndEnabled()) continue;
    SceneObject& object = camera->Owner();
    // The behaviours are listed before the first callback runs, so callbacks may add or remove
    // components without upsetting the walk. One added meanwhile is not called in this camera's
    // turn.
    targets_.clear();
    for (size_t i = 0; i < object.ComponentCount(); ++i)
      if (auto* b = AsBehaviour(object.ComponentAt(i))) targets_.emplace_back(b);
    // Each target is tested again right before its call, since an earlier callback may have
    // destroyed it or switched it off.
    for (auto& target : targets_)
      if (Behaviour* b = target.Get(); b && b->IsActiveAndEnabled())
        Guarded(*b, "OnPreRender", [b] { b->OnPreRender(); });
  }
}

}  // namespace engine
