#pragma once
// Draws a strip through points, its width going from start to end.

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
 public:
  int PositionCount() const { return int(positions_.size()); }
  // New points are at the origin.
  void SetPositionCount(int count);
  const std::vector<Vector3>& Positions() const { return positions_; }
  void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
  // An index out of range logs an error (and reads the origin).
  Vector3 GetPosition(int index) const;
  void SetPosition(int index, const Vector3& position);

  float StartWidth() const { return startWidth_; }
  float EndWidth() const { return endWidth_; }
  void SetWidths(float start, float end) {
    startWidth_ = start;
    endWidth_ = end;
  }
  const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }

  void Fields(FieldVisitor& v) override;

 private:
  std::vector<Vector3> positions_;
  float startWidth_ = 1.0f;
  float endWidth_ = 1.0f;
  Color color_ = Color::White();
};

}  // namespace engine
