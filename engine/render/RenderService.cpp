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
  // The lists are kept between frames, so a steady frame allocates nothing.
  order_.clear();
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
    targets_.clear();
    for (size_t i = 0; i < object.ComponentCount(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(&object.ComponentAt(i))) targets_.emplace_back(b);
    for (auto& target : targets_)
      if (Behaviour* b = target.Get(); b && b->IsActiveAndEnabled())
        Guarded(*b, "OnPreRender", [b] { b->OnPreRender(); });
  }
}

}  // namespace engine
