#pragma once
// Flat decoration that always faces the camera. The run camera (late in the
// frame) and the billboard controller (in the frame step) publish the
// camera's rotation, position and view direction class-wide; each billboard
// turns to that rotation and orders its sprites by their depth along the view,
// nearer groups over farther ones. The riding character's head sorts by the
// same rule, so it stands among the billboards of the track.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {
class SceneObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

// One sprite renderer of a group with the sorting order it was authored with.
class SpriteData {
 public:
  explicit SpriteData(engine::SpriteRenderer* spriteRender);

  // Sorting order = depth + the renderer's own order, saturated to int32.
  void Sort(int32_t depth);

  int32_t p_LocalDepth = 0;
  engine::Ref<engine::SpriteRenderer> p_SpriteRender;
};

// The sorting base of a group at a distance along the view: 32767 less the
// distance in hundredths, truncated towards zero. NaN counts as no distance,
// and the value is held where base + any own order stays in int32.
int32_t DepthSortBase(float depthAlongView);

// Every sprite renderer under the object, inactive ones included, in the
// order they are found.
void GatherSprites(engine::SceneObject& root, std::vector<SpriteData>& out);

class Billboard : public engine::Behaviour {
 public:
  // Room for a group's sprites is made with the billboard, so that a copy first woken during
  // a drive (a pooled coin) gathers them without allocating. Shipped groups hold two.
  static constexpr size_t kSpriteRoom = 4;
  Billboard() { p_Sprites.reserve(kSpriteRoom); }

  void Awake() override;
  void LateUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

  // The camera as last published.
  static engine::Quaternion s_Direction;
  static engine::Vector3 s_CameraPosition;
  static engine::Vector3 s_CameraView;  // unit forward, or zero

  engine::Ref<engine::Transform> m_Transform;
  std::vector<SpriteData> p_Sprites;
  bool m_randomRotation = false;
  float m_rotation = 0;  // degrees about the view, when m_randomRotation

 private:
  // The world rotation asked for (the camera's, rolled about the view when
  // m_randomRotation) and the camera data and roll it was made from.
  bool p_WorldMade = false;
  bool p_WorldRandom = false;
  float p_WorldRotation = 0;
  engine::Vector3 p_WorldView;
  engine::Quaternion p_WorldDirection;
  engine::Quaternion p_World = engine::Quaternion::Identity();
  // The roll's half-angle sine and cosine, made for p_RollAngle: while the
  // angle stays, the roll about a unit view is the view scaled, with no trig.
  float p_RollAngle = std::numeric_limits<float>::quiet_NaN();
  float p_RollSin = 0;
  float p_RollCos = 1;
  // The parent's world rotation last seen and its inverse, so that a parent
  // that stays where it is costs no division per frame.
  engine::Quaternion p_Parent = engine::Quaternion::Identity();
  engine::Quaternion p_ParentInverse = engine::Quaternion::Inverse(engine::Quaternion::Identity());
  // The local rotation last given: while it, the world rotation and the
  // parent's rotation all hold, the turn would write the same value.
  engine::Quaternion p_Local;
};

// On the game camera: publishes the camera's roll-free rotation, position and
// view every frame (the only data billboards get while the run is paused).
class BillboardController : public engine::Behaviour {
 public:
  void Start() override;
  void Update() override;

  engine::Ref<engine::Transform> p_TransformCache;
};

// The camera data every frame's facing and sorting read, from a forward
// direction: the unit forward, or zero when it is 1e-5 long or less.
engine::Vector3 ViewDirection(const engine::Vector3& forward);
