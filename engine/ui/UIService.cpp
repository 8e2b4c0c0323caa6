/*
 * Turns the frame's touches or mouse state into press, drag, release, click and hover calls on
 * scene objects, and keeps anchored widgets in place. At frame start Route feeds Begin, Move and
 * End, which share one record per pointer; the object hit at the press goes on getting that
 * pointer's events until the release. Send delivers them to receivers that may destroy objects, so
 * targets are held as Refs and checked again between calls. Before rendering, FollowAnchors
 * updates the watched widgets.
 */
#include "engine/ui/UIService.h"

#include <algorithm>
#include <climits>

#include "engine/core/SceneObject.h"
#include "engine/input/InputService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UIReceiver.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace {

int HierarchyDepth(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.Parent(); p; p = p->Parent()) ++depth;
  return depth;
}

// The depth a collider is hit at: its own widget's, else the deepest under it.
int WidgetDepthOf(const SceneObject& o) {
  if (const Widget* w = o.GetComponent<Widget>()) return w->Depth();
  std::vector<Widget*> under;
  o.GetComponentsInChildren(under);
  int depth = INT_MIN;
  for (const Widget* w : under) depth = std::max(depth, w->Depth());
  return depth == INT_MIN ? 0 : depth;
}

// The point is given the box's own z and brought into its local space, so rotation and scale
// count. Edges are inside: a width of 10 around 0 accepts -5 to 5.
bool Contains(const BoxCollider& box, const Vector3& world) {
  const Transform& t = box.GetTransform();
  const Vector3 local = t.InverseTransformPoint({world.x, world.y, t.Position().z});
  const Vector3 c = box.Center(), s = box.Size();
  return Mathf::Abs(local.x - c.x) <= Mathf::Abs(s.x) * 0.5f &&
         Mathf::Abs(local.y - c.y) <= Mathf::Abs(s.y) * 0.5f;
}

}  // namespace

UIService::UIService(Engine& engine) : engine_(engine) {
  // The input service's hook first, so routing reads this frame's input.
  engine.Service<InputService>();
  // Only the starting scheme; Route changes it with the input it sees.
  if (engine.Service<Application>().HasTouch()) scheme_ = ControlScheme::Touch;
  engine.AddFrameHook(FrameHook::FrameStart, [this] { Route(); });
  engine.AddFrameHook(FrameHook::PreRender, [this] { FollowAnchors(); });
}

Vector3 UIService::ScreenToWorld(Vector2 screen) const {
  if (const UICamera* cam = engine_.FindComponent<UICamera>()) return cam->ScreenToWorld(screen);
  const Application& app = engine_.Service<Application>();
  return {screen.x - float(app.ScreenWidth()) * 0.5f, screen.y - float(app.ScreenHeight()) * 0.5f,
          0};
}

Vector2 UIService::WorldToScreen(const Vector3& world) const {
  if (const UICamera* cam = engine_.FindComponent<UICamera>()) return cam->WorldToScreen(world);
  const Application& app = engine_.Service<Application>();
  return {world.x + float(app.ScreenWidth()) * 0.5f, world.y + float(app.ScreenHeight()) * 0.5f};
}

Rect UIService::ScreenWorldRect() const {
  if (const UICamera* cam = engine_.FindComponent<UICamera>()) return cam->ViewRect();
  const Application& app = engine_.Service<Application>();
  const float w = float(app.ScreenWidth()), h = float(app.ScreenHeight());
  return {-w * 0.5f, -h * 0.5f, w, h};
}

BoxCollider* UIService::HitTest(Vector2 screen) const {
  const Vector3 at = ScreenToWorld(screen);
  std::vector<BoxCollider*> boxes;
  engine_.FindComponents(boxes);
  BoxCollider* best = nullptr;
  int bestWidget = 0, bestPanel = 0;
  for (BoxCollider* box : boxes) {  // hierarchy order: later ones win ties
    if (!box->Enabled() || !Contains(*box, at)) continue;
    const SceneObject& o = box->Owner();
    const Panel* panel = Panel::Find(o);
    if (!panel && !o.GetComponent<Widget>()) continue;  // not a UI collider
    const int widget = WidgetDepthOf(o);
    const int panelDepth = panel ? panel->Depth() : 0;
    // Panel depth decides only between equal widget depths, and >= hands a full tie to the later
    // box. With widget and panel depths (3, 1) and then (3, 1) the second wins, while (2, 9) loses
    // to both.
    if (!best || widget > bestWidget || (widget == bestWidget && panelDepth >= bestPanel)) {
      best = box;
      bestWidget = widget;
      bestPanel = panelDepth;
    }
  }
  return best;
}

template <class Call>
void UIService::Send(SceneObject& target, Call call) {
  // Collected before the first call, since a receiver may change the object's components while it
  // runs.
  std::vector<Ref<Behaviour>> receivers;
  for (size_t i = 0; i < target.ComponentCount(); ++i) {
    auto* b = AsBehaviour(target.ComponentAt(i));
    if (b && dynamic_cast<UIReceiver*>(b)) receivers.emplace_back(b);
  }
  for (const Ref<Behaviour>& r : receivers) {
    Behaviour* b = r.Get();
    // Checked right before the call, because an earlier receiver may have destroyed or disabled
    // this one.
    if (!b || !b->IsActiveAndEnabled()) continue;
    Guarded(*b, "UI event", [&] { call(*dynamic_cast<UIReceiver*>(b)); });
  }
}

void UIService::SendPress(SceneObject& target, bool pressed) {
  Send(target, [&](UIReceiver& r) { r.OnPress(pressed); });
}
void UIService::SendClick(SceneObject& target) {
  Send(target, [](UIReceiver& r) { r.OnClick(); });
}
void UIService::SendDrag(SceneObject& target, Vector2 delta) {
  Send(target, [&](UIReceiver& r) { r.OnDrag(delta); });
}
void UIService::SendDragEnd(SceneObject& target) {
  Send(target, [](UIReceiver& r) { r.OnDragEnd(); });
}
void UIService::SendHover(SceneObject& target, bool over) {
  Send(target, [&](UIReceiver& r) { r.OnHover(over); });
}

// After the swap the parameter holds the former button, so a nested run can set its own and then
// restore the outer one.
Ref<Button> UIService::SwapCurrentButton(Ref<Button> button) {
  std::swap(button, currentButton_);
  return button;
}

Ref<Tween> UIService::SwapCurrentTween(Ref<Tween> tween) {
  std::swap(tween, currentTween_);
  return tween;
}

void UIService::Route() {
  const InputState& in = engine_.Service<InputService>().State();
  if (!in.touches.empty()) scheme_ = ControlScheme::Touch;
  for (const Touch& t : in.touches) {
    switch (t.phase) {
      case TouchPhase::Began:
        Begin(t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
        Move(t.fingerId, t.position);
        break;
      case TouchPhase::Stationary:
        break;
      case TouchPhase::Ended:
        End(t.fingerId, t.position, false);
        break;
      case TouchPhase::Canceled:
        End(t.fingerId, t.position, true);
        break;
    }
  }
  // A frame with touches never reaches the mouse code, so lastMouse_ stays as it was too.
  if (!in.touches.empty()) return;

  const Vector2 mouse = in.mousePosition;
  const bool mouseMoved = mouse.x != lastMouse_.x || mouse.y != lastMouse_.y;
  lastMouse_ = mouse;
  // Mouse activity is tested before the controller's buttons, so it wins when both occur in one
  // frame.
  if (mouseMoved || in.GetMouseButtonDown(0) || in.GetMouseButtonUp(0))
    scheme_ = ControlScheme::Mouse;
  else if (in.controllerButtons.down.any())
    scheme_ = ControlScheme::Controller;
  // In this order a button that goes down and up within one frame still presses first and then
  // releases.
  if (in.GetMouseButtonDown(0)) Begin(-1, mouse);
  if (in.GetMouseButton(0) && mouseMoved) Move(-1, mouse);
  if (in.GetMouseButtonUp(0)) End(-1, mouse, false);
  // A release checks the hover even without movement, as its handlers may have changed what lies
  // under the mouse.
  if (scheme_ == ControlScheme::Mouse && (mouseMoved || in.GetMouseButtonUp(0))) UpdateHover(mouse);
}

void UIService::Begin(int id, Vector2 at) {
  // Drops a record left over under this id, so an id never has two.
  std::erase_if(pointers_, [id](const Pointer& p) { return p.id == id; });
  pointerScreen_ = at;
  BoxCollider* hit = HitTest(at);
  // Recorded even when nothing is hit: Move and End then find the pointer but send nothing.
  pointers_.push_back({id, Ref<SceneObject>(hit ? &hit->Owner() : nullptr), at});
  if (hit) SendPress(hit->Owner(), true);
}

void UIService::Move(int id, Vector2 at) {
  auto p = std::find_if(pointers_.begin(), pointers_.end(), [id](auto& x) { return x.id == id; });
  if (p == pointers_.end()) return;
  // Both points go through the same mapping, so the camera's position cancels out: 10 pixels at 2
  // units per pixel are a delta of 20.
  const Vector3 from = ScreenToWorld(p->last), to = ScreenToWorld(at);
  p->last = at;
  pointerScreen_ = at;
  if (SceneObject* target = p->pressed.Get()) {
    // One move of any size is enough for End to send the drag end.
    p->dragged = true;
    SendDrag(*target, Vector2{to.x - from.x, to.y - from.y});
  }
}

void UIService::End(int id, Vector2 at, bool canceled) {
  auto p = std::find_if(pointers_.begin(), pointers_.end(), [id](auto& x) { return x.id == id; });
  if (p == pointers_.end()) return;
  // Copied and erased before the sends, so the pointer is already gone when handlers run.
  const Pointer done = *p;
  pointers_.erase(p);
  pointerScreen_ = at;
  SceneObject* target = done.pressed.Get();
  if (!target) return;
  SendPress(*target, false);
  // The Ref is tested again after each send, because a handler may have destroyed the object. A
  // drag does not rule out the click: lifting over the same object sends both.
  if (done.dragged && done.pressed) SendDragEnd(*target);
  if (!canceled && done.pressed) {
    BoxCollider* hit = HitTest(at);
    if (hit && &hit->Owner() == target) SendClick(*target);
  }
}

void UIService::UpdateHover(Vector2 at) {
  BoxCollider* hit = HitTest(at);
  SceneObject* now = hit ? &hit->Owner() : nullptr;
  if (hovered_.Get() == now) return;
  pointerScreen_ = at;
  if (SceneObject* old = hovered_.Get()) SendHover(*old, false);
  // Set between the two sends: Hovered() still answers the old object during the leave call and
  // already the new one during the enter call.
  hovered_ = Ref<SceneObject>(now);
  if (now) SendHover(*now, true);
}

void UIService::WatchAnchors(Widget& widget) {
  for (const Ref<Widget>& w : anchored_)
    if (w.Is(&widget)) return;
  anchored_.emplace_back(widget);
  anchoredSorted_ = false;
}

void UIService::FollowAnchors() {
  if (anchored_.empty()) return;
  // Pruning comes first, so the sort can follow every Ref. A widget dropped here has to be passed
  // to WatchAnchors again to be followed.
  std::erase_if(anchored_, [](const Ref<Widget>& w) { return !w || !w->IsAnchored(); });
  if (!anchoredSorted_) {
    // Outer widgets first, so inner ones anchor to where the outer ones ended up.
    std::stable_sort(anchored_.begin(), anchored_.end(),
                     [](const Ref<Widget>& a, const Ref<Widget>& b) {
                       return HierarchyDepth(a->GetTransform()) < HierarchyDepth(b->GetTransform());
                     });
    anchoredSorted_ = true;
  }
  // Disabled widgets are passed over but stay in the list, so they are followed again once
  // enabled.
  for (const Ref<Widget>& w : anchored_)
    if (w->IsActiveAndEnabled() && w->AnchorTargetsMoved()) w->UpdateAnchors();
}

SceneObject* UI::FindByPath(std::string_view path) {
  const size_t slash = path.find('/');
  // Without a slash, find answers npos and substr takes the whole path as the root's name.
  const std::string_view rootName = path.substr(0, slash);
  for (SceneObject* root : Engine::Current().RootObjects(true)) {
    if (root->Name() != rootName) continue;
    if (slash == std::string_view::npos) return root;
    // Roots may share a name, so a failed search under this one goes on to the next.
    if (Transform* t = root->GetTransform().Find(path.substr(slash + 1))) return &t->Owner();
  }
  return nullptr;
}

bool UI::PressByPath(std::string_view path) {
  SceneObject* target = FindByPath(path);
  if (!target) {
    Log::Error("UI: nothing to press at \"" + std::string(path) + "\"");
    return false;
  }
  UIService& ui = Engine::Current().Service<UIService>();
  // Tells whether a handler destroyed the object; the remaining steps are then left out, and the
  // answer is still true.
  Ref<SceneObject> keep(target);
  ui.SendPress(*target, true);
  if (keep) ui.SendPress(*target, false);
  if (keep) ui.SendClick(*target);
  return true;
}

}  // namespace engine
