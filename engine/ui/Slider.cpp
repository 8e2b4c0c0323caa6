/*
 * Turns the pointer's world x into a value from 0 to 1 and places the thumb from that value. Press
 * and drag both go through SetValueAt, and Span gives it and UpdateThumb the same extent, so
 * pointer and thumb agree.
 */
#include "engine/ui/Slider.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/ui/UIService.h"
#include "engine/ui/Widget.h"

namespace engine {

ENGINE_REGISTER(Slider);

void Slider::Awake() {
  Engine::Current().Service<UIService>();
  ProgressBar::Awake();
  // Reads the base's value and possibly its foreground, so it follows the base's Awake.
  UpdateThumb();
}

bool Slider::Span(float& from, float& to) const {
  if (const Widget* own = GetComponent<Widget>()) {
    const auto c = own->WorldCorners();
    from = c[0].x;
    to = c[2].x;
    // An extent of no width is refused because SetValueAt divides by it. A mirrored one works:
    // from 200 to 100, x 150 gives -50 / -100 = 0.5.
    return to != from;
  }
  const Widget* fg = Foreground().Get();
  if (!fg) return false;
  const auto c = fg->WorldCorners();
  from = c[0].x;
  const float scale = fg->GetTransform().LossyScale().x;
  to = from + float(FullWidth() >= 0 ? FullWidth() : fg->Width()) * scale;
  return to != from;
}

void Slider::SetValueAt(const Vector3& world) {
  float from = 0, to = 0;
  if (!Span(from, to)) return;
  float v = Mathf::Clamp01((world.x - from) / (to - from));
  // With steps_ at 5 the values are 0, 0.25, 0.5, 0.75 and 1: 0.6 becomes 2.4, rounds to 2 and
  // gives 0.5.
  if (steps_ > 1) v = float(Mathf::RoundToInt(v * float(steps_ - 1))) / float(steps_ - 1);
  SetValue(v);
  UpdateThumb();
}

void Slider::UpdateThumb() {
  Transform* thumb = thumb_.Get();
  float from = 0, to = 0;
  if (!thumb || !Span(from, to)) return;
  Vector3 p = thumb->Position();
  p.x = Mathf::LerpUnclamped(from, to, Value());
  thumb->SetPosition(p);
}

void Slider::OnPress(bool pressed) {
  if (pressed)
    SetValueAt(Engine::Current().Service<UIService>().PointerWorld());
  else
    onDragEnd_.Invoke(this);
}

void Slider::OnDrag(Vector2 /*delta*/) {
  // Uses the pointer's place, not the delta, so clamping and snapping build up no drift.
  SetValueAt(Engine::Current().Service<UIService>().PointerWorld());
}

void Slider::Fields(FieldVisitor& v) {
  ProgressBar::Fields(v);
  v.Field("m_Thumb", thumb_);
  v.Field("m_Steps", steps_);
  v.Field("m_OnDragEnd", onDragEnd_.Entries());
}

}  // namespace engine
