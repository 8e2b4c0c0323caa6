/*
 * Passes each event on to code subscribers first and then to the handler list bound in scenes.
 * Flags and the drag delta are stored before either runs, because list handlers get only the
 * listener and read the rest from it. A subscriber may destroy the listener, so each method holds
 * a Ref to itself and tests it before touching a member again.
 */
#include "engine/ui/EventListener.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/SceneObject.h"

namespace engine {

ENGINE_REGISTER(EventListener);

EventListener& EventListener::Get(SceneObject& object) {
  if (EventListener* l = object.GetComponent<EventListener>()) return *l;
  return object.AddComponent<EventListener>();
}

void EventListener::OnPress(bool pressed) {
  pressed_ = pressed;
  Ref<Object> self(this);
  onPress.InvokeFrom(this, *this, pressed);
  if (self) pressList_.Invoke(this);
  // Release has no incoming event of its own: letting go runs onPress, the press list, onRelease
  // and the release list, in that order.
  if (!pressed && self) {
    onRelease.InvokeFrom(this, *this);
    if (self) releaseList_.Invoke(this);
  }
}

void EventListener::OnClick() {
  Ref<Object> self(this);
  onClick.InvokeFrom(this, *this);
  if (self) clickList_.Invoke(this);
}

void EventListener::OnDrag(Vector2 delta) {
  lastDelta_ = delta;
  Ref<Object> self(this);
  onDrag.InvokeFrom(this, *this, delta);
  if (self) dragList_.Invoke(this);
}

void EventListener::OnDragEnd() {
  Ref<Object> self(this);
  onDragEnd.InvokeFrom(this, *this);
  if (self) dragEndList_.Invoke(this);
}

void EventListener::OnHover(bool over) {
  hovered_ = over;
  Ref<Object> self(this);
  onHover.InvokeFrom(this, *this, over);
  if (self) hoverList_.Invoke(this);
}

void EventListener::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_OnPress", pressList_.Entries());
  v.Field("m_OnRelease", releaseList_.Entries());
  v.Field("m_OnClick", clickList_.Entries());
  v.Field("m_OnDrag", dragList_.Entries());
  v.Field("m_OnDragEnd", dragEndList_.Entries());
  v.Field("m_OnHover", hoverList_.Entries());
}

}  // namespace engine
