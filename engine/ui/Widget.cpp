/*
 * Lays out UI rectangles: size and pivot give local corners, the transform's matrix makes them
 * world corners, and AnchorRectOf boxes those for other widgets to anchor to. UpdateAnchors reads
 * such boxes, writes the widget's own position and size, and keeps each box in anchorSeen_, which
 * AnchorTargetsMoved later compares with the present one. Shown alpha is not stored but worked out
 * on each call by climbing the tree.
 */
#include "engine/ui/Widget.h"

#include "engine/render/RenderService.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIService.h"

namespace engine {

ENGINE_REGISTER(Widget);

Vector2 PivotOffset(Pivot pivot) {
  switch (pivot) {
    case Pivot::TopLeft:
      return {0, 1};
    case Pivot::Top:
      return {0.5f, 1};
    case Pivot::TopRight:
      return {1, 1};
    case Pivot::Left:
      return {0, 0.5f};
    case Pivot::Center:
      return {0.5f, 0.5f};
    case Pivot::Right:
      return {1, 0.5f};
    case Pivot::BottomLeft:
      return {0, 0};
    case Pivot::Bottom:
      return {0.5f, 0};
    case Pivot::BottomRight:
      return {1, 0};
  }
  // Reached only by a value outside the enumeration, which counts as centred.
  return {0.5f, 0.5f};
}

std::string_view WidgetKindName(WidgetKind kind) {
  switch (kind) {
    case WidgetKind::Sprite:
      return "UISprite";
    case WidgetKind::Texture:
      return "UITexture";
    case WidgetKind::Label:
      return "Label";
    case WidgetKind::Button:
      return "Button";
  }
  return {};
}

void AnchorPoint::Fields(FieldVisitor& v) {
  v.Field("m_Target", target);
  v.Field("m_Relative", relative);
  v.Field("m_Absolute", absolute);
}

// Starts at the parent, so the object's own alpha is not counted twice, and stops at the first
// widget or panel. A widget's FinalAlpha climbs on from there by itself: 0.5 under a top widget of
// 0.8 shows as 0.4.
float InheritedAlpha(const Transform& t) {
  for (const Transform* p = t.Parent(); p; p = p->Parent()) {
    const SceneObject& o = p->Owner();
    if (const Widget* w = o.GetComponent<Widget>()) return w->FinalAlpha();
    if (const Panel* panel = o.GetComponent<Panel>()) return panel->FinalAlpha();
  }
  return 1;
}

namespace {

// The box is axis-aligned, so a rotated target counts with the larger box around it; z is dropped.
Rect RectAround(const std::array<Vector3, 4>& corners) {
  float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
  for (const Vector3& c : corners) {
    x0 = Mathf::Min(x0, c.x);
    x1 = Mathf::Max(x1, c.x);
    y0 = Mathf::Min(y0, c.y);
    y1 = Mathf::Max(y1, c.y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace

Rect AnchorRectOf(const Transform& target) {
  const SceneObject& o = target.Owner();
  if (const Widget* w = o.GetComponent<Widget>()) return RectAround(w->WorldCorners());
  if (const Panel* p = o.GetComponent<Panel>()) return p->WorldRect();
  const Vector3 at = target.Position();
  // With no width or height, each relative value lands on this same point and only the absolute
  // offset counts.
  return {at.x, at.y, 0, 0};
}

void Widget::Awake() {
  Engine::Current().Service<UIService>();
  Engine::Current().Service<RenderService>().AddDrawable(*this);
}

void Widget::OnEnable() {
  // SetAnchor does not register a widget that is inactive at the time, so its anchors are picked
  // up here.
  if (IsAnchored()) Engine::Current().Service<UIService>().WatchAnchors(*this);
}

float Widget::FinalAlpha() const {
  return color_.a * InheritedAlpha(GetTransform());
}

void Widget::SetWidth(int width) {
  // Clamped before the comparison, so -5 on a widget of width 0 is no change and OnResize stays
  // silent.
  width = Mathf::Max(width, 0);
  if (width == width_) return;
  width_ = width;
  OnResize();
}

void Widget::SetHeight(int height) {
  height = Mathf::Max(height, 0);
  if (height == height_) return;
  height_ = height;
  OnResize();
}

void Widget::SetAnchor(Side side, Transform* target, float relative, int absolute) {
  anchors_[side] = {Ref<Transform>(target), relative, absolute};
  if (target && IsActiveAndEnabled()) Engine::Current().Service<UIService>().WatchAnchors(*this);
}

// Low sides start from the target's low edges and high sides from its high ones, so offsets 10,
// 10, -10, -10 inset the widget by ten units all round.
void Widget::SetAnchors(Transform* target, int left, int bottom, int right, int top) {
  SetAnchor(kLeft, target, 0, left);
  SetAnchor(kBottom, target, 0, bottom);
  SetAnchor(kRight, target, 1, right);
  SetAnchor(kTop, target, 1, top);
}

bool Widget::IsAnchored() const {
  for (const AnchorPoint& a : anchors_)
    if (a.target) return true;
  return false;
}

// Compares whole rectangles, so a target that was resized counts as moved too. Free sides are
// skipped.
bool Widget::AnchorTargetsMoved() const {
  for (int side = 0; side < 4; ++side)
    if (const Transform* t = anchors_[side].target.Get();
        t && AnchorRectOf(*t) != anchorSeen_[side])
      return true;
  return false;
}

void Widget::UpdateAnchors() {
  Transform& self = GetTransform();
  const Transform* parent = self.Parent();
  // Each anchored side's position in the parent's space.
  std::optional<float> edge[4];
  for (int side = 0; side < 4; ++side) {
    const AnchorPoint& a = anchors_[side];
    const Transform* t = a.target.Get();
    if (!t) continue;
    const Rect r = AnchorRectOf(*t);
    // Remembered here so that AnchorTargetsMoved stays false until the target's box changes again.
    anchorSeen_[side] = r;
    const bool horizontal = side == kLeft || side == kRight;
    // Two corners of the target taken into the parent's space.
    Vector3 lo{r.XMin(), r.YMin(), 0}, hi{r.XMax(), r.YMax(), 0};
    if (parent) {
      lo = parent->InverseTransformPoint(lo);
      hi = parent->InverseTransformPoint(hi);
    }
    const float from = horizontal ? lo.x : lo.y;
    const float to = horizontal ? hi.x : hi.y;
    // Unclamped, so a relative value outside 0..1 lies beyond the target. Between edges at 100 and
    // 300, relative 0.5 and absolute -20 give 180.
    edge[side] = Mathf::LerpUnclamped(from, to, a.relative) + float(a.absolute);
  }

  const Vector2 pivot = PivotOffset();
  Vector3 pos = self.LocalPosition();
  const Vector3 scale = self.LocalScale();
  // Two anchored sides set both size and position, one side moves the widget at its present size,
  // and none leaves the axis alone. Edges 100 and 300 with scale 2 and pivot 0.5 give size 100 and
  // position 100 + 0.5 * 100 * 2 = 200.
  auto place = [&](std::optional<float> low, std::optional<float> high, float& position, int& size,
                   float pivotAt, float scaleAlong) {
    // A zero scale would divide by zero below.
    const float s = scaleAlong != 0 ? scaleAlong : 1;
    if (low && high) {
      size = Mathf::Max(Mathf::RoundToInt((*high - *low) / s), 0);
      position = *low + pivotAt * float(size) * s;
    } else if (low) {
      position = *low + pivotAt * float(size) * s;
    } else if (high) {
      position = *high - (1 - pivotAt) * float(size) * s;
    }
  };
  int w = width_, h = height_;
  place(edge[kLeft], edge[kRight], pos.x, w, pivot.x, scale.x);
  place(edge[kBottom], edge[kTop], pos.y, h, pivot.y, scale.y);
  // The position goes first, so an OnResize override already sees it; the width's call still sees
  // the old height.
  self.SetLocalPosition(pos);
  SetWidth(w);
  SetHeight(h);
}

// The pivot is the local origin: 100 by 40 with a centre pivot runs from (-50, -20) to (50, 20).
std::array<Vector3, 4> Widget::LocalCorners() const {
  const Vector2 pivot = PivotOffset();
  const float x0 = -pivot.x * float(width_), y0 = -pivot.y * float(height_);
  const float x1 = x0 + float(width_), y1 = y0 + float(height_);
  return {Vector3{x0, y0, 0}, Vector3{x0, y1, 0}, Vector3{x1, y1, 0}, Vector3{x1, y0, 0}};
}

std::array<Vector3, 4> Widget::WorldCorners() const {
  std::array<Vector3, 4> c = LocalCorners();
  // The transform's kept matrix: one product per corner, not a walk up the parents.
  const Matrix4x4& world = GetTransform().LocalToWorld();
  for (Vector3& p : c) p = world.MultiplyPoint3x4(p);
  return c;
}

Rect Widget::LocalRect() const {
  const Vector2 pivot = PivotOffset();
  return {-pivot.x * float(width_), -pivot.y * float(height_), float(width_), float(height_)};
}

Bounds Widget::LocalBounds() const {
  const Rect r = LocalRect();
  return Bounds::FromMinMax({r.XMin(), r.YMin(), 0}, {r.XMax(), r.YMax(), 0});
}

Bounds Widget::CalculateBounds(const SceneObject& root, const Transform* relativeTo) {
  std::vector<Widget*> widgets;
  root.GetComponentsInChildren(widgets);
  Bounds b = Bounds::Empty();
  for (const Widget* w : widgets) {
    if (!w->Enabled()) continue;
    // All four corners are needed, since under rotation any of them can be the outermost one.
    for (Vector3 c : w->WorldCorners())
      b.Encapsulate(relativeTo ? relativeTo->InverseTransformPoint(c) : c);
  }
  return b;
}

void Widget::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_Color", color_);
  v.Field("m_Width", width_);
  v.Field("m_Height", height_);
  v.Field("m_Depth", depth_);
  v.Field("m_Pivot", pivot_);
  v.Field("m_LeftAnchor", anchors_[kLeft]);
  v.Field("m_RightAnchor", anchors_[kRight]);
  v.Field("m_BottomAnchor", anchors_[kBottom]);
  v.Field("m_TopAnchor", anchors_[kTop]);
}

}  // namespace engine
