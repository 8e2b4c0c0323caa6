/*
 * Builds 4x4 transforms, applies them to points and directions, and combines, inverts and compares
 * them, with no state kept between calls. Translate, Rotate and Scale are TRS with neutral values
 * for the other parts. MultiplyPoint builds on MultiplyPoint3x4, which builds on MultiplyVector,
 * so a change to the 3x3 product reaches all three. Determinant and Inverse both take their
 * cofactors from Adjugate.
 */
#include "engine/math/Matrix4x4.h"

namespace engine {

// q must be unit length, because the rotation terms are not divided by its norm. Scale multiplies
// whole columns, so it acts before the rotation: with no rotation, scale (2, 1, 1) and position
// (5, 0, 0), the point (1, 0, 0) goes to (7, 0, 0).
Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion q, Vector3 scale) {
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r;
  r(0, 0) = (1.0f - 2.0f * (yy + zz)) * scale.x;
  r(1, 0) = 2.0f * (xy + wz) * scale.x;
  r(2, 0) = 2.0f * (xz - wy) * scale.x;
  r(0, 1) = 2.0f * (xy - wz) * scale.y;
  r(1, 1) = (1.0f - 2.0f * (xx + zz)) * scale.y;
  r(2, 1) = 2.0f * (yz + wx) * scale.y;
  r(0, 2) = 2.0f * (xz + wy) * scale.z;
  r(1, 2) = 2.0f * (yz - wx) * scale.z;
  r(2, 2) = (1.0f - 2.0f * (xx + yy)) * scale.z;
  r(0, 3) = position.x;
  r(1, 3) = position.y;
  r(2, 3) = position.z;
  // The other bottom-row cells keep the zeros r starts with, which makes the matrix affine.
  r(3, 3) = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 offset) {
  return TRS(offset, Quaternion::Identity(), Vector3::One());
}
Matrix4x4 Matrix4x4::Rotate(Quaternion rotation) {
  return TRS(Vector3::Zero(), rotation, Vector3::One());
}
Matrix4x4 Matrix4x4::Scale(Vector3 scale) {
  return TRS(Vector3::Zero(), Quaternion::Identity(), scale);
}

void Matrix4x4::SetColumn(int c, Vector4 v) {
  for (int r = 0; r < 4; ++r) (*this)(r, c) = v[r];
}
void Matrix4x4::SetRow(int r, Vector4 v) {
  for (int c = 0; c < 4; ++c) (*this)(r, c) = v[c];
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const Matrix4x4& a = *this;
  const Vector3 v = MultiplyPoint3x4(p);
  // With a bottom row of (0, 0, 0, 1) w is 1 and the result equals MultiplyPoint3x4; a projection
  // makes w depend on p.
  const float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
  return v / w;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return MultiplyVector(p) + GetPosition();
}

// Scale is part of the upper 3x3, so a unit direction can come back with another length.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

namespace {

// Cofactors of a 4x4 matrix stored column-major; out is the adjugate, also column-major.
void Adjugate(const float* a, float* out) {
  // Each entry is the signed 3x3 minor of the mirrored cell of a, so a times out is the
  // determinant times the identity. out must not be the same array as a, since later lines still
  // read entries that earlier ones would have overwritten.
  out[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  out[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  out[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  out[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  out[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  out[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  out[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  out[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  out[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  out[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  out[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  out[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  out[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  out[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  out[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  out[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
}

}  // namespace

float Matrix4x4::Determinant() const {
  float adj[16];
  Adjugate(m, adj);
  // Column 0 of the matrix times row 0 of its adjugate. For a diagonal of 2, 3, 4, 1 this is 2 *
  // 12 plus zeros, 24.
  return m[0] * adj[0] + m[1] * adj[4] + m[2] * adj[8] + m[3] * adj[12];
}

Matrix4x4 Matrix4x4::Inverse() const {
  Matrix4x4 r;
  Adjugate(m, r.m);
  // Same expansion as Determinant, reusing the adjugate already in r instead of computing it
  // twice.
  const float det = m[0] * r.m[0] + m[1] * r.m[4] + m[2] * r.m[8] + m[3] * r.m[12];
  // Only a determinant of exactly 0 counts as singular; a tiny one is still divided by and can
  // give very large entries.
  if (det == 0.0f) return Zero();
  const float inv = 1.0f / det;
  for (float& v : r.m) v *= inv;
  return r;
}

Matrix4x4 Matrix4x4::Transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int c = 0; c < 4; ++c) r(row, c) = (*this)(c, row);
  }
  return r;
}

bool Matrix4x4::IsIdentity() const {
  return *this == Identity();
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int c = 0; c < 4; ++c) {
      // Row of a times column of b, so order matters: translate by 5 in x times scale by 2 sends
      // (1, 0, 0) to (7, 0, 0), while the swapped product sends it to (12, 0, 0).
      r(row, c) =
          a(row, 0) * b(0, c) + a(row, 1) * b(1, c) + a(row, 2) * b(2, c) + a(row, 3) * b(3, c);
    }
  }
  return r;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
  Vector4 r;
  for (int row = 0; row < 4; ++row) {
    // No divide by w follows, unlike MultiplyPoint. In an affine matrix, v.w of 1 adds the
    // translation and 0 drops it.
    r[row] = a(row, 0) * v.x + a(row, 1) * v.y + a(row, 2) * v.z + a(row, 3) * v.w;
  }
  return r;
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int c = 0; c < 4; ++c) {
    if (a.GetColumn(c) != b.GetColumn(c)) return false;
  }
  return true;
}

}  // namespace engine
