#pragma once
// 4x4 float matrix acting on column vectors: p' = M * p, so in A * B, B applies first.
// Stored column by column (m[column * 4 + row]); read and write as m(row, column).

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

struct Matrix4x4 {
  // Column-major: m[0..3] is column 0.
  float m[16] = {};

  static constexpr Matrix4x4 Zero() { return {}; }
  static constexpr Matrix4x4 Identity() {
    Matrix4x4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
  }
  // Scales, then rotates, then translates.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  static Matrix4x4 Translate(Vector3 offset);
  static Matrix4x4 Rotate(Quaternion rotation);
  static Matrix4x4 Scale(Vector3 scale);

  // Row r, column c, both 0..3 (not checked).
  constexpr float& operator()(int r, int c) { return m[c * 4 + r]; }
  constexpr float operator()(int r, int c) const { return m[c * 4 + r]; }
  // Column-major index 0..15 (not checked).
  constexpr float& operator[](int i) { return m[i]; }
  constexpr float operator[](int i) const { return m[i]; }

  Vector4 GetColumn(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
  Vector4 GetRow(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
  void SetColumn(int c, Vector4 v);
  void SetRow(int r, Vector4 v);
  // The translation part (column 3).
  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

  // Full transform of a point, divided by the resulting w.
  Vector3 MultiplyPoint(Vector3 p) const;
  // Affine transform of a point (the bottom row is ignored).
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  // Transform of a direction: the upper 3x3 only, no translation.
  Vector3 MultiplyVector(Vector3 v) const;

  float Determinant() const;
  // A singular matrix (determinant 0) gives the zero matrix.
  Matrix4x4 Inverse() const;
  Matrix4x4 Transpose() const;
  bool IsIdentity() const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, Vector4 v);
// Equal when every column is equal as a Vector4 (approximate).
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) {
  return !(a == b);
}

}  // namespace engine
