#pragma once
// What the engine keeps of a mesh headless: its local bounds and how many
// triangle indices it has.

#include <cstdint>

#include "engine/content/Asset.h"
#include "engine/math/Bounds.h"

namespace engine {

class Mesh : public Asset {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : Asset(std::move(name)) {}

  Bounds LocalBounds() const { return Bounds(boundsCenter_, boundsSize_); }
  void SetLocalBounds(const Bounds& bounds) {
    boundsCenter_ = bounds.Center();
    boundsSize_ = bounds.Size();
  }
  int32_t TriangleIndexCount() const { return indexCount_; }
  void SetTriangleIndexCount(int32_t count) { indexCount_ = count; }

  void Fields(FieldVisitor& v) override;

 private:
  Vector3 boundsCenter_;
  Vector3 boundsSize_;
  int32_t indexCount_ = 0;
};

}  // namespace engine
