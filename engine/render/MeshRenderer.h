#pragma once
// Draws the mesh of its object's MeshFilter.

#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  Bounds WorldBounds() const override;
};

}  // namespace engine
