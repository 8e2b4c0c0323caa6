#include "engine/render/RenderService.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/render/Camera.h"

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

RenderService::RenderService(Engine& engine) {
  engine.AddFrameHook(FrameHook::PreRender, [this] { PreRender(); });
}

void RenderService::AddCamera(Camera& camera) {
  cameras_.emplace_back(camera);
}

std::vector<Camera*> RenderService::ActiveCameras() const {
  std::vector<Camera*> out;
  for (auto& c : cameras_)
    if (c && c->IsActiveAndEnabled()) out.push_back(c.Get());
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
  return out;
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
