#pragma once
// Holds the mesh its object's MeshRenderer draws.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
 public:
  Ref<Mesh> GetMesh() const { return mesh_; }
  void SetMesh(Ref<Mesh> mesh) { mesh_ = mesh; }

  void Fields(FieldVisitor& v) override;

 private:
  Ref<Mesh> mesh_;
};

}  // namespace engine
