#pragma once
// A progress bar the player drags: pressing or dragging on its collider sets
// the value from the pointer's place across the slider's own widget (or the
// foreground's full width without one), the thumb follows the value, and
// letting go runs the drag-end handlers.

#include "engine/ui/ProgressBar.h"
#include "engine/ui/UIReceiver.h"

namespace engine {

class Transform;

class Slider : public ProgressBar, public UIReceiver {
 public:
  void Awake() override;

  Ref<Transform> Thumb() const { return thumb_; }
  void SetThumb(Ref<Transform> thumb) { thumb_ = thumb; }
  // Snaps to steps + 1 evenly spaced values when above 1.
  int Steps() const { return steps_; }
  void SetSteps(int steps) { steps_ = steps; }

  UIHandlerList& DragEndHandlers() { return onDragEnd_; }

  // Sets the value from a world position across the slider.
  void SetValueAt(const Vector3& world);
  // Places the thumb at the value.
  void UpdateThumb();

  void OnPress(bool pressed) override;
  void OnDrag(Vector2 delta) override;

  void Fields(FieldVisitor& v) override;

 private:
  // The slider's extent along x in world space.
  bool Span(float& from, float& to) const;

  Ref<Transform> thumb_;
  int steps_ = 0;
  UIHandlerList onDragEnd_;
};

}  // namespace engine
