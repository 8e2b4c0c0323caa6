/*
 * Does channel-wise arithmetic on float colours and converts them to and from bytes. Float results
 * are not clamped, so sums and scaling can leave 0..1; ToByte clamps when a Color becomes a
 * Color32. Those conversions are implicit both ways, which lets Color32::Lerp widen to Color,
 * blend there and narrow again on return. Equality differs by type: Color compares through
 * Vector4, Color32 compares bytes exactly.
 */
#pragma once
// Colours: Color holds float channels (nominally 0..1), Color32 holds bytes.

#include <cmath>
#include <cstdint>

#include "engine/math/Vector.h"

namespace engine {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  // A default colour is fully transparent, while the constructor given three channels makes an
  // opaque one.
  float a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr explicit Color(Vector4 v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  constexpr explicit operator Vector4() const { return {r, g, b, a}; }

  static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color Yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
  static constexpr Color Grey() { return Gray(); }
  // Transparent black.
  static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

  // Out-of-range indices map to alpha.
  constexpr float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
  constexpr float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

  // A t outside 0..1 extrapolates: from 0.2 to 0.6, t = 1.5 gives 0.8.
  static constexpr Color LerpUnclamped(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }
  static constexpr Color Lerp(Color x, Color y, float t) {
    return LerpUnclamped(x, y, Mathf::Clamp01(t));
  }
  // Perceived brightness (Rec. 601 luma weights).
  constexpr float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  // Alpha is left out, so a fully transparent colour can still give 1.
  constexpr float MaxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

  constexpr Color& operator+=(Color o) { return *this = {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color& operator-=(Color o) { return *this = {r - o.r, g - o.g, b - o.b, a - o.a}; }
  // Alpha is scaled too: halving opaque white leaves alpha at 0.5.
  constexpr Color& operator*=(float s) { return *this = {r * s, g * s, b * s, a * s}; }
};

// Alpha adds as well, so two opaque colours give alpha 2.
constexpr Color operator+(Color x, Color y) {
  return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(Color x, Color y) {
  return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
// Channel by channel (tinting).
constexpr Color operator*(Color x, Color y) {
  return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
constexpr Color operator*(Color c, float s) {
  return {c.r * s, c.g * s, c.b * s, c.a * s};
}
constexpr Color operator*(float s, Color c) {
  return c * s;
}
// Channels stay finite only for a nonzero s.
constexpr Color operator/(Color c, float s) {
  return {c.r / s, c.g / s, c.b / s, c.a / s};
}
// Approximate, like Vector4.
constexpr bool operator==(Color x, Color y) {
  return Vector4(x) == Vector4(y);
}
constexpr bool operator!=(Color x, Color y) {
  return !(x == y);
}

// A byte survives the trip through Color: 128 / 255 * 255 + 0.5 floors back to 128.
struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
      : r(r_), g(g_), b(b_), a(a_) {}
  // Each channel clamped to [0, 1], times 255, rounded to nearest (NaN gives 0).
  Color32(Color c)  // NOLINT(google-explicit-constructor)
      : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
  // Each channel divided by 255.
  constexpr operator Color() const {  // NOLINT(google-explicit-constructor)
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }

  // Blends in float and rounds once at the end: 0 to 255 at t = 0.5 gives 127.5, which becomes
  // 128.
  static Color32 Lerp(Color32 x, Color32 y, float t) { return Color::Lerp(Color(x), Color(y), t); }

  static std::uint8_t ToByte(float channel) {
    if (!(channel > 0.0f)) return 0;  // also NaN
    // Large values and infinity are settled before the cast, which is undefined for numbers
    // outside the byte range.
    if (channel >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::floor(channel * 255.0f + 0.5f));
  }
};

constexpr bool operator==(Color32 x, Color32 y) {
  return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(Color32 x, Color32 y) {
  return !(x == y);
}

}  // namespace engine
