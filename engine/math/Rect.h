#pragma once
// 2D rectangle from corner (x, y) with width and height. XMin() is x and XMax() is x + width;
// Contains and Overlaps also accept negative sizes (they use the corners' min and max).

#include "engine/math/Vector.h"

namespace engine {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  constexpr Rect(Vector2 position, Vector2 size) : Rect(position.x, position.y, size.x, size.y) {}
  static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }

  constexpr float XMin() const { return x; }
  constexpr float XMax() const { return x + width; }
  constexpr float YMin() const { return y; }
  constexpr float YMax() const { return y + height; }
  constexpr Vector2 Position() const { return {x, y}; }
  constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vector2 Size() const { return {width, height}; }
  constexpr Vector2 Min() const { return {XMin(), YMin()}; }
  constexpr Vector2 Max() const { return {XMax(), YMax()}; }

  // Setting one edge keeps the opposite edge where it is.
  constexpr void SetXMin(float v) {
    const float xMax = x + width;
    x = v;
    width = xMax - v;
  }
  constexpr void SetYMin(float v) {
    const float yMax = y + height;
    y = v;
    height = yMax - v;
  }
  constexpr void SetXMax(float v) { width = v - x; }
  constexpr void SetYMax(float v) { height = v - y; }
  constexpr void SetCenter(Vector2 c) {
    x = c.x - width * 0.5f;
    y = c.y - height * 0.5f;
  }

  // Half-open: the min edges are inside, the max edges are not.
  constexpr bool Contains(Vector2 p) const {
    const Rect r = Normalised();
    return p.x >= r.x && p.x < r.XMax() && p.y >= r.y && p.y < r.YMax();
  }
  // True when the interiors overlap (touching edges do not count).
  constexpr bool Overlaps(const Rect& other) const {
    const Rect a = Normalised();
    const Rect b = other.Normalised();
    return b.XMax() > a.x && b.x < a.XMax() && b.YMax() > a.y && b.y < a.YMax();
  }
  // The same rectangle with non-negative width and height.
  constexpr Rect Normalised() const {
    return MinMaxRect(Mathf::Min(x, x + width), Mathf::Min(y, y + height), Mathf::Max(x, x + width),
                      Mathf::Max(y, y + height));
  }
};

constexpr bool operator==(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) {
  return !(a == b);
}

}  // namespace engine
