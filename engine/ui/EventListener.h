#pragma once
// Tells code and scenes what happens to its object's collider: press (with
// the pressed flag), release, click, drag (with the delta), drag end and hover
// on or off. Code subscribes to the events; scenes bind handler lists, whose
// handlers get the listener as argument (its IsPressed, LastDelta and
// IsHovered say the rest).

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/UIHandler.h"
#include "engine/ui/UIReceiver.h"

namespace engine {

class SceneObject;

class EventListener : public Behaviour, public UIReceiver {
 public:
  // The object's listener, added when it has none.
  static EventListener& Get(SceneObject& object);

  Event<EventListener&, bool> onPress;
  Event<EventListener&> onRelease;
  Event<EventListener&> onClick;
  Event<EventListener&, Vector2> onDrag;
  Event<EventListener&> onDragEnd;
  Event<EventListener&, bool> onHover;

  UIHandlerList& PressHandlers() { return pressList_; }
  UIHandlerList& ReleaseHandlers() { return releaseList_; }
  UIHandlerList& ClickHandlers() { return clickList_; }
  UIHandlerList& DragHandlers() { return dragList_; }
  UIHandlerList& DragEndHandlers() { return dragEndList_; }
  UIHandlerList& HoverHandlers() { return hoverList_; }

  bool IsPressed() const { return pressed_; }
  bool IsHovered() const { return hovered_; }
  Vector2 LastDelta() const { return lastDelta_; }

  void OnPress(bool pressed) override;
  void OnClick() override;
  void OnDrag(Vector2 delta) override;
  void OnDragEnd() override;
  void OnHover(bool over) override;

  void Fields(FieldVisitor& v) override;

 private:
  UIHandlerList pressList_, releaseList_, clickList_, dragList_, dragEndList_, hoverList_;
  bool pressed_ = false;
  bool hovered_ = false;
  Vector2 lastDelta_;
};

}  // namespace engine
