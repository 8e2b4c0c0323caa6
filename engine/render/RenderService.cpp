#include "engine/render/RenderService.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"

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
  engine.AddFrameHook(FrameHook::PreRender, [this] { PreRender(); });
  engine.AddFrameHook(FrameHook::Draw, [this] { CollectFrame(); });
}

RenderService::~RenderService() = default;

void RenderService::CollectFrame() {
  ActiveCameras(frameCameras_);
  frame_->Collect(frameCameras_, settings_);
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
  std::vector<Ref<Camera>> order;
  for (Camera* c : ActiveCameras()) order.emplace_back(c);
  for (auto& camera : order) {
    // A callback may switch off a later camera or its object.
    if (!camera || !camera->IsActiveAndEnabled()) continue;
    SceneObject& object = camera->Owner();
    std::vector<Ref<Behaviour>> targets;
    for (size_t i = 0; i < object.ComponentCount(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(&object.ComponentAt(i))) targets.emplace_back(b);
    for (auto& target : targets)
      if (Behaviour* b = target.Get(); b && b->IsActiveAndEnabled())
        Guarded(*b, "OnPreRender", [b] { b->OnPreRender(); });
  }
}

}  // namespace engine
