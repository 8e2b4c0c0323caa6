#pragma once
// The base of everything drawn in the UI: a rectangle of width by height
// placed around its object's position by a pivot, with a colour (its alpha is
// the widget's own alpha) and a depth that orders widgets front to back.
//
// The alpha a widget shows multiplies down the tree: its own alpha times that
// of the nearest widget or panel above it. Anchors tie each side to another
// object's rectangle: a relative position across it (0 left/bottom, 1
// right/top) plus an absolute offset in units. They are applied when asked
// (UpdateAnchors) and again in any frame where an anchor target's rectangle
// has changed.

#include <array>
#include <optional>
#include <string_view>

#include "engine/content/Enum.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

class SceneObject;
class Transform;

enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// The pivot as a fraction of the rectangle: (0, 0) bottom-left, (1, 1) top-right.
Vector2 PivotOffset(Pivot pivot);

// The four kinds of widget that game code names in its messages.
enum class WidgetKind { Sprite, Texture, Label, Button };
// "UISprite", "UITexture", "Label", "Button".
std::string_view WidgetKindName(WidgetKind kind);

// One side's anchor: no target means the side is free.
struct AnchorPoint {
  Ref<Transform> target;
  float relative = 0;  // across the target's rectangle
  int absolute = 0;    // offset in units

  void Fields(FieldVisitor& v);
};

// A plain widget is an invisible rectangle: a container, an anchor target or a
// touch blocker. The drawn kinds derive from it.
class Widget : public Behaviour {
 public:
  Widget() { MarkBase(BaseClass::Widget); }
  void Awake() override;
  void OnEnable() override;

  const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  float Alpha() const { return color_.a; }
  void SetAlpha(float alpha) { color_.a = alpha; }
  // The alpha shown: own alpha times the nearest enclosing widget's or panel's.
  float FinalAlpha() const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Negative sizes are taken as 0.
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height) {
    SetWidth(width);
    SetHeight(height);
  }
  int Depth() const { return depth_; }
  void SetDepth(int depth) { depth_ = depth; }
  Pivot GetPivot() const { return pivot_; }
  void SetPivot(Pivot pivot) { pivot_ = pivot; }
  Vector2 PivotOffset() const { return engine::PivotOffset(pivot_); }

  // Sides: 0 left, 1 right, 2 bottom, 3 top.
  enum Side { kLeft, kRight, kBottom, kTop };
  AnchorPoint& Anchor(Side side) { return anchors_[side]; }
  const AnchorPoint& Anchor(Side side) const { return anchors_[side]; }
  // Ties a side to a target; clears it for a null target.
  void SetAnchor(Side side, Transform* target, float relative, int absolute);
  // Every side to the same target with the given offsets (left, bottom, right, top).
  void SetAnchors(Transform* target, int left, int bottom, int right, int top);
  bool IsAnchored() const;
  // Applies the anchors now.
  void UpdateAnchors();

  // Corners in the object's space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> LocalCorners() const;
  std::array<Vector3, 4> WorldCorners() const;
  // The rectangle in the object's space.
  Rect LocalRect() const;
  Bounds LocalBounds() const;

  // The box around every active widget under root (root included), in the
  // space of relativeTo (world space without one). Empty when there are none.
  static Bounds CalculateBounds(const SceneObject& root, const Transform* relativeTo);

  // The kind among the four named ones, when this is one.
  virtual std::optional<WidgetKind> Kind() const { return std::nullopt; }

  void Fields(FieldVisitor& v) override;

 protected:
  // Called after the size changed, by code or by anchors.
  virtual void OnResize() {}

 private:
  friend class UIService;

  // The target rectangles the anchors were last applied to, in world space.
  std::array<Rect, 4> anchorSeen_{};
  bool AnchorTargetsMoved() const;

  Color color_ = Color::White();
  int width_ = 100;
  int height_ = 100;
  int depth_ = 0;
  Pivot pivot_ = Pivot::Center;
  std::array<AnchorPoint, 4> anchors_;
};

// The alpha of the nearest widget or panel above the object (1 without one).
float InheritedAlpha(const Transform& t);

// The rectangle of an object in world space as anchors see it: a widget's
// corners, a panel's area, or else a point at its position.
Rect AnchorRectOf(const Transform& target);

template <>
inline constexpr uint8_t detail::kBaseClassBit<Widget> = uint8_t(BaseClass::Widget);

}  // namespace engine

ENGINE_ENUM_NAMES(engine::Pivot, {engine::Pivot::TopLeft, "TopLeft"}, {engine::Pivot::Top, "Top"},
                  {engine::Pivot::TopRight, "TopRight"}, {engine::Pivot::Left, "Left"},
                  {engine::Pivot::Center, "Center"}, {engine::Pivot::Right, "Right"},
                  {engine::Pivot::BottomLeft, "BottomLeft"}, {engine::Pivot::Bottom, "Bottom"},
                  {engine::Pivot::BottomRight, "BottomRight"});
