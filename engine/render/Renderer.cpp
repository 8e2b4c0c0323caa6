/*
 * Adds the renderer to the drawables and keeps its material list, with an optional private copy of
 * the first material. While that copy is in use, own_ owns it and the first entry of materials_
 * refers to it. The setters drop the copy once the first entry is something else, and GetMaterial
 * makes a new one on demand.
 */
#include "engine/render/Renderer.h"

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderService.h"

namespace engine {

void Renderer::Awake() {
  Engine::Current().Service<RenderService>().AddDrawable(*this);
}

void Renderer::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_Materials", materials_);
}

Material* Renderer::SharedMaterial() const {
  return materials_.empty() ? nullptr : materials_.front().Get();
}

void Renderer::SetSharedMaterial(Ref<Material> material) {
  if (materials_.empty())
    materials_.push_back(material);
  else
    materials_.front() = material;
  // Setting the renderer's own copy again must not free it, or the first entry would refer to a
  // destroyed material.
  if (own_ && !materials_.front().Is(own_.get())) own_.reset();
}

void Renderer::SetSharedMaterials(std::vector<Ref<Material>> materials) {
  materials_ = std::move(materials);
  // An emptied list drops the copy too, as no entry refers to it any more.
  if (own_ && (materials_.empty() || !materials_.front().Is(own_.get()))) own_.reset();
}

bool Renderer::HasOwnMaterial() const {
  return own_ && !materials_.empty() && materials_.front().Is(own_.get());
}

Material* Renderer::GetMaterial() {
  if (HasOwnMaterial()) return own_.get();
  Material* shared = SharedMaterial();
  if (!shared) return nullptr;
  own_ = shared->Copy();
  materials_.front() = own_.get();
  return own_.get();
}

Bounds Renderer::WorldBounds() const {
  return Bounds(GetTransform().Position(), Vector3::Zero());
}

Bounds Renderer::ToWorld(const Transform& transform, const Bounds& local) {
  const Matrix4x4 m = transform.LocalToWorld();
  const Vector3 lo = local.Min(), hi = local.Max();
  Bounds world = Bounds::Empty();
  // The three bits of the number pick high or low on x, y and z: corner 5, binary 101, is (hi.x,
  // lo.y, hi.z). All eight are needed, because under rotation any of them can become the
  // outermost.
  for (int corner = 0; corner < 8; ++corner)
    world.Encapsulate(m.MultiplyPoint3x4(
        {corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z}));
  return world;
}

}  // namespace engine
