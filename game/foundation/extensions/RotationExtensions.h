#pragma once
// Rotations read from matrices, mirrored rotations and a signed angle between
// vectors.

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

class Matrix44_GetRotation {
 public:
  static inline const float ErrorThreshold = 0.00001f;

  // The rotation of the upper 3x3 part, not normalised. Of the four forms the first that applies
  // is used: trace > 0, then the largest diagonal element (ties go to the later one).
  static engine::Quaternion GetRotation(const engine::Matrix4x4& m);

 private:
  // The largest component of Inverse(a) * b minus the identity, in magnitude.
  static float MaxDiff(engine::Quaternion a, engine::Quaternion b);
};

class QuaternionExtenstions {
 public:
  // The rotation seen in a mirror lying in the named plane.
  static engine::Quaternion MirrorXYPlane(engine::Quaternion pQuat) {
    return {pQuat.x, pQuat.y, -pQuat.z, -pQuat.w};
  }
  static engine::Quaternion MirrorYZPlane(engine::Quaternion pQuat) {
    return {-pQuat.x, pQuat.y, pQuat.z, -pQuat.w};
  }
  static engine::Quaternion MirrorXZPlane(engine::Quaternion pQuat) {
    return {pQuat.x, -pQuat.y, pQuat.z, -pQuat.w};
  }
};

class Vector3Utilities {
 public:
  Vector3Utilities() {}

  // Degrees from a to b, 0 to 180, negative when Dot(normal, Cross(a, b)) < 0; 0 when either
  // vector is (nearly) zero. The normal is used as given.
  static float SignedAngle(engine::Vector3 a, engine::Vector3 b, engine::Vector3 normal);
};
