#pragma once
// Per-engine UI state. Right after the input service has built the frame's
// input (the Input frame hook), it routes touches and the left mouse button to
// the UI: a touch that begins over the front-most enabled UI collider presses
// it, moving drags it, and lifting releases it, with a click when it lifts over
// the same collider. The raw input is left as it was, so game code reads it in
// the same frame. Before drawing (the PreRender hook) it applies the anchors of
// widgets whose targets changed.

#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/ui/UICamera.h"

namespace engine {

class BoxCollider;
class Button;
class SceneObject;
class Tween;
class Widget;

class UIService : public EngineService {
 public:
  explicit UIService(Engine& engine);

  // Screen to UI world space, through the UI camera when there is one.
  Vector3 ScreenToWorld(Vector2 screen) const;
  // The screen point of a world point, through the same camera (or none).
  Vector2 WorldToScreen(const Vector3& world) const;
  Rect ScreenWorldRect() const;

  // The front-most enabled UI collider under the screen point (see UICamera.h).
  BoxCollider* HitTest(Vector2 screen) const;

  ControlScheme Scheme() const { return scheme_; }
  SceneObject* Hovered() const { return hovered_.Get(); }
  // Where the pointer being routed is, in screen pixels and in UI world space.
  Vector2 PointerScreen() const { return pointerScreen_; }
  Vector3 PointerWorld() const { return ScreenToWorld(pointerScreen_); }

  // Tells every active receiver on the object (see UIReceiver.h).
  void SendPress(SceneObject& target, bool pressed);
  void SendClick(SceneObject& target);
  void SendDrag(SceneObject& target, Vector2 delta);
  void SendDragEnd(SceneObject& target);
  void SendHover(SceneObject& target, bool over);

  // The button and the tween whose handlers are running, or null.
  Button* CurrentButton() const { return currentButton_.Get(); }
  Tween* CurrentTween() const { return currentTween_.Get(); }
  // Sets the current one and answers the one before, to be put back after.
  Ref<Button> SwapCurrentButton(Ref<Button> button);
  Ref<Tween> SwapCurrentTween(Ref<Tween> tween);

  // The widget's anchors are followed from now on, while it is active and anchored.
  void WatchAnchors(Widget& widget);

 private:
  struct Pointer {
    int id;  // a finger, or -1 for the mouse
    Ref<SceneObject> pressed;
    Vector2 last;
    bool dragged = false;
  };

  void Route();
  void Begin(int id, Vector2 at);
  void Move(int id, Vector2 at);
  void End(int id, Vector2 at, bool canceled);
  void UpdateHover(Vector2 at);
  void FollowAnchors();
  template <class Call>
  void Send(SceneObject& target, Call call);

  Engine& engine_;
  std::vector<Pointer> pointers_;
  ControlScheme scheme_ = ControlScheme::Mouse;
  Ref<SceneObject> hovered_;
  Vector2 pointerScreen_;
  Vector2 lastMouse_;
  Ref<Button> currentButton_;
  Ref<Tween> currentTween_;
  std::vector<Ref<Widget>> anchored_;
  bool anchoredSorted_ = true;
};

// Test and tool helpers.
class UI {
 public:
  // Presses, releases and clicks the object at the path ("UI Root/Panel/PlayButton",
  // the first name a root object); false, with an error, when there is no such object.
  static bool PressByPath(std::string_view path);
  // The object at such a path, inactive ones included, or null.
  static SceneObject* FindByPath(std::string_view path);
};

}  // namespace engine
