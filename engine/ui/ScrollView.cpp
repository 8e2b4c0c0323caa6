/*
 * Moves a content transform under a clipping panel and pulls it back where it leaves a gap. A drag
 * reaches DragScrollView, which hands the delta to the scroll view it holds; that moves the
 * content and, when restricting is on, corrects the result at once. Bounds and clip are compared
 * in the scroll view's own space. The resulting shift then goes through world space into the space
 * of the content's parent, because the local position is what gets written.
 */
#include "engine/ui/ScrollView.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/ClippingPanel.h"
#include "engine/ui/Widget.h"

namespace engine {

ENGINE_REGISTER(ScrollView);
ENGINE_REGISTER(DragScrollView);

// Content set beforehand is kept. With neither content nor a child the reference stays empty, and
// the scrolling methods return without doing anything.
void ScrollView::Awake() {
  if (!content_ && GetTransform().ChildCount() > 0)
    content_ = Ref<Transform>(GetTransform().Child(0));
}

ClippingPanel* ScrollView::Panel() const {
  return GetComponent<ClippingPanel>();
}

namespace {

// How far the content must move along one axis to cover the clip [lo, hi]
// from [min, max]; content smaller than the clip goes to the start edge
// (left, or top when startAtHigh).
float Correction(float min, float max, float lo, float hi, bool startAtHigh) {
  // With a clip of 0 to 100, content from -20 to 60 fits, so it moves by 20 to 0..80, or with
  // startAtHigh by 40 to 20..100.
  if (max - min <= hi - lo) return startAtHigh ? hi - max : lo - min;
  // From here on the content is larger than the clip, so at most one end can leave a gap: content
  // from 10 to 210 moves by -10, content from -150 to 50 by 50.
  if (min > lo) return lo - min;
  if (max < hi) return hi - max;
  return 0;
}

}  // namespace

void ScrollView::Scroll(Vector2 delta) {
  Transform* content = content_.Get();
  if (!content) return;
  if (movement_ == ScrollMovement::Horizontal) delta.y = 0;
  if (movement_ == ScrollMovement::Vertical) delta.x = 0;
  // The delta is in world units; the content moves in its parent's space.
  Vector3 local{delta.x, delta.y, 0};
  if (const Transform* parent = content->Parent()) local = parent->InverseTransformVector(local);
  content->SetLocalPosition(content->LocalPosition() + local);
  // The bounds are measured from the content's new position, so this has to follow the move.
  if (restrict_) RestrictWithinBounds();
}

void ScrollView::RestrictWithinBounds() {
  Transform* content = content_.Get();
  const ClippingPanel* panel = Panel();
  if (!content || !panel) return;
  const Bounds b = Widget::CalculateBounds(content->Owner(), &GetTransform());
  if (b.Min().x > b.Max().x) return;  // no widgets
  const Rect clip = panel->ClipRect();
  Vector3 shift;
  if (movement_ != ScrollMovement::Vertical)
    shift.x = Correction(b.Min().x, b.Max().x, clip.XMin(), clip.XMax(), false);
  if (movement_ != ScrollMovement::Horizontal)
    shift.y = Correction(b.Min().y, b.Max().y, clip.YMin(), clip.YMax(), true);
  if (shift.x == 0 && shift.y == 0) return;
  // The shift is in the panel's space; the content moves in its parent's.
  Vector3 world = GetTransform().TransformVector(shift);
  if (const Transform* parent = content->Parent()) world = parent->InverseTransformVector(world);
  content->SetLocalPosition(content->LocalPosition() + world);
}

// Aligns the content whether or not it leaves a gap and whatever restrict_ says. An axis that the
// movement excludes keeps its place.
void ScrollView::ResetPosition() {
  Transform* content = content_.Get();
  const ClippingPanel* panel = Panel();
  if (!content || !panel) return;
  const Bounds b = Widget::CalculateBounds(content->Owner(), &GetTransform());
  if (b.Min().x > b.Max().x) return;
  const Rect clip = panel->ClipRect();
  Vector3 shift;
  if (movement_ != ScrollMovement::Vertical) shift.x = clip.XMin() - b.Min().x;
  // y grows upwards, so the top edges are the maxima.
  if (movement_ != ScrollMovement::Horizontal) shift.y = clip.YMax() - b.Max().y;
  Vector3 world = GetTransform().TransformVector(shift);
  if (const Transform* parent = content->Parent()) world = parent->InverseTransformVector(world);
  content->SetLocalPosition(content->LocalPosition() + world);
}

bool ScrollView::IsVisible(const Widget& widget) const {
  const ClippingPanel* panel = Panel();
  return panel && panel->IsVisible(widget);
}

void ScrollView::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_Content", content_);
  v.Field("m_Movement", movement_);
  v.Field("m_RestrictWithinPanel", restrict_);
}

// A target set before waking wins over the search.
void DragScrollView::Awake() {
  if (!scrollView_) scrollView_ = Ref<ScrollView>(Owner().GetComponentInParent<ScrollView>(true));
}

void DragScrollView::OnDrag(Vector2 delta) {
  if (ScrollView* s = scrollView_.Get()) s->Scroll(delta);
}

// Restricts even when the view's own flag is off: such a view can be dragged past its edges and
// comes back on release.
void DragScrollView::OnDragEnd() {
  if (ScrollView* s = scrollView_.Get()) s->RestrictWithinBounds();
}

void DragScrollView::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_ScrollView", scrollView_);
}

}  // namespace engine
