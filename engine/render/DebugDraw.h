#pragma once
// Authoring aids drawn over the scene: lines, rays, boxes and spheres, each for
// a duration in unscaled seconds (0: this frame only). The headless front
// ignores them; tests read them back. Expired items go at the start of a frame.

#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

struct DebugItemLife {
  int64_t frame = 0;  // drawn in
  double until = 0;   // unscaled time it lasts to
};

struct DebugLine {
  Vector3 from;
  Vector3 to;
  Color color;
  DebugItemLife life;
};

struct DebugBox {
  Vector3 center;
  Vector3 size;
  Color color;
  bool solid;
  DebugItemLife life;
};

struct DebugSphere {
  Vector3 center;
  float radius;
  Color color;
  bool solid;
  DebugItemLife life;
};

// The current engine's items.
class DebugDraw {
 public:
  static void Line(Vector3 from, Vector3 to, Color color = Color::White(), float duration = 0);
  // A line from origin along direction (its length is the direction's).
  static void Ray(Vector3 origin, Vector3 direction, Color color = Color::White(),
                  float duration = 0);
  static void WireBox(Vector3 center, Vector3 size, Color color = Color::White(),
                      float duration = 0);
  static void SolidBox(Vector3 center, Vector3 size, Color color = Color::White(),
                       float duration = 0);
  static void WireSphere(Vector3 center, float radius, Color color = Color::White(),
                         float duration = 0);
  static void SolidSphere(Vector3 center, float radius, Color color = Color::White(),
                          float duration = 0);

  static const std::vector<DebugLine>& Lines();
  static const std::vector<DebugBox>& Boxes();
  static const std::vector<DebugSphere>& Spheres();
};

class DebugDrawService : public EngineService {
 public:
  explicit DebugDrawService(Engine& engine);

  DebugItemLife Life(float duration) const;

  std::vector<DebugLine> lines;
  std::vector<DebugBox> boxes;
  std::vector<DebugSphere> spheres;

 private:
  void DropExpired();

  Engine& engine_;
};

}  // namespace engine
