#pragma once
// Content that scrolls under a clipping panel. The scroll view sits on the
// panel's object and moves its content (by default the first child) along
// its allowed axes. Kept within the panel, the content never leaves a gap at
// an edge it could cover: content larger than the clip covers it, content
// smaller stays at the top-left. Dragging scrolls through a DragScrollView on
// the dragged object.

#include "engine/content/Enum.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "engine/ui/UIReceiver.h"

namespace engine {

class ClippingPanel;
class Transform;
class Widget;

enum class ScrollMovement { Horizontal, Vertical, Unrestricted };

class ScrollView : public Behaviour {
 public:
  void Awake() override;

  ClippingPanel* Panel() const;
  Ref<Transform> Content() const { return content_; }
  void SetContent(Ref<Transform> content) { content_ = content; }
  ScrollMovement Movement() const { return movement_; }
  void SetMovement(ScrollMovement m) { movement_ = m; }
  bool RestrictWithinPanel() const { return restrict_; }
  void SetRestrictWithinPanel(bool restrict) { restrict_ = restrict; }

  // The content's top-left at the clip's top-left.
  void ResetPosition();
  // Moves the content by delta (UI units) along the allowed axes.
  void Scroll(Vector2 delta);
  // Moves the content back within the panel, as Scroll does.
  void RestrictWithinBounds();
  // Some part of the widget is inside the panel's clip.
  bool IsVisible(const Widget& widget) const;

  void Fields(FieldVisitor& v) override;

 private:
  Ref<Transform> content_;
  ScrollMovement movement_ = ScrollMovement::Vertical;
  bool restrict_ = true;
};

// Passes drags on its object to a scroll view: add it at run time to items
// made inside a scroll view. Without a scroll view set it uses the nearest
// one above it.
class DragScrollView : public Behaviour, public UIReceiver {
 public:
  void Awake() override;

  Ref<ScrollView> Target() const { return scrollView_; }
  void SetTarget(Ref<ScrollView> scrollView) { scrollView_ = scrollView; }

  void OnDrag(Vector2 delta) override;
  void OnDragEnd() override;

  void Fields(FieldVisitor& v) override;

 private:
  Ref<ScrollView> scrollView_;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ScrollMovement, {engine::ScrollMovement::Horizontal, "Horizontal"},
                  {engine::ScrollMovement::Vertical, "Vertical"},
                  {engine::ScrollMovement::Unrestricted, "Unrestricted"});
