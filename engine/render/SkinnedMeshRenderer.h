#pragma once
// Draws a mesh of its own, deformed by bones in a windowed front.

#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
 public:
  Ref<Mesh> GetMesh() const { return mesh_; }
  void SetMesh(Ref<Mesh> mesh) { mesh_ = mesh; }

  Bounds WorldBounds() const override;
  void Fields(FieldVisitor& v) override;

 private:
  Ref<Mesh> mesh_;
};

}  // namespace engine
