#pragma once
// The base of the components that draw: their materials and where they are.
//
// The shared material is the one other renderers use too. Reading the
// renderer's own material copies the shared one once and keeps the copy, which
// then becomes this renderer's material; setting a material replaces it.

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

class Transform;

class Renderer : public Behaviour {
 public:
  // Joins the render service's drawables.
  void Awake() override;

  // The first material; null without one.
  Material* SharedMaterial() const;
  void SetSharedMaterial(Ref<Material> material);
  const std::vector<Ref<Material>>& SharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<Ref<Material>> materials);
  // Room for `count` materials, so that setting as many later never grows the list.
  void ReserveMaterials(size_t count) { materials_.reserve(count); }

  // This renderer's own copy of its first material; null without a material.
  Material* GetMaterial();
  // Replaces the first material (dropping the own copy).
  void SetMaterial(Ref<Material> material) { SetSharedMaterial(material); }
  bool HasOwnMaterial() const;

  // The world box around what it draws; a point at its position when it has
  // nothing to measure.
  virtual Bounds WorldBounds() const;

  void Fields(FieldVisitor& v) override;

 protected:
  Renderer() = default;
  // The world box around a local box of transform.
  static Bounds ToWorld(const Transform& transform, const Bounds& local);

 private:
  std::vector<Ref<Material>> materials_;
  std::unique_ptr<Material> own_;
};

}  // namespace engine
