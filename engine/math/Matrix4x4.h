#pragma once
#include "engine/math/Quaternion.h"
namespace engine {
struct Matrix4x4 {
  float m[16]{};
  static Matrix4x4 TRS(Vector3, Quaternion, Vector3) { return {}; }
  Matrix4x4 Inverse() const { return {}; }
  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4&) { return a; }
};
}
