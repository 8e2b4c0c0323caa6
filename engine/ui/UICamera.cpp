/*
 * Converts between screen pixels and UI world space from the camera's position, the screen size
 * and the units per pixel, read afresh on each call. The static pointer queries pass on to the
 * engine's UIService, which in turn maps points through the camera it finds.
 */
#include "engine/ui/UICamera.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/ui/UIService.h"

namespace engine {

ENGINE_REGISTER(UICamera);

void UICamera::Awake() {
  // The result is dropped: the request is for the service's constructor, which hooks input routing
  // and anchor following into the frame.
  Engine::Current().Service<UIService>();
}

UICamera* UICamera::Find() {
  return Engine::Current().FindComponent<UICamera>();
}

float UICamera::Aspect() const {
  const Application& app = Engine::Current().Service<Application>();
  return app.ScreenHeight() > 0 ? float(app.ScreenWidth()) / float(app.ScreenHeight()) : 1.0f;
}

// On an 800 by 600 screen at 2 units per pixel, with the camera at the origin, pixel (500, 300)
// lies 100 right of the centre and maps to (200, 0).
Vector3 UICamera::ScreenToWorld(Vector2 screen) const {
  const Application& app = Engine::Current().Service<Application>();
  const Vector2 half{float(app.ScreenWidth()) * 0.5f, float(app.ScreenHeight()) * 0.5f};
  const Vector3 at = GetTransform().Position();
  return {at.x + (screen.x - half.x) * unitsPerPixel_, at.y + (screen.y - half.y) * unitsPerPixel_,
          at.z};
}

Vector2 UICamera::WorldToScreen(const Vector3& world) const {
  const Application& app = Engine::Current().Service<Application>();
  const Vector2 half{float(app.ScreenWidth()) * 0.5f, float(app.ScreenHeight()) * 0.5f};
  const Vector3 at = GetTransform().Position();
  return {(world.x - at.x) / unitsPerPixel_ + half.x, (world.y - at.y) / unitsPerPixel_ + half.y};
}

Rect UICamera::ViewRect() const {
  const Vector3 lo = ScreenToWorld({0, 0});
  const Application& app = Engine::Current().Service<Application>();
  return {lo.x, lo.y, float(app.ScreenWidth()) * unitsPerPixel_,
          float(app.ScreenHeight()) * unitsPerPixel_};
}

ControlScheme UICamera::CurrentScheme() {
  return Engine::Current().Service<UIService>().Scheme();
}

SceneObject* UICamera::HoveredObject() {
  return Engine::Current().Service<UIService>().Hovered();
}

BoxCollider* UICamera::HitTest(Vector2 screen) {
  return Engine::Current().Service<UIService>().HitTest(screen);
}

void UICamera::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_UnitsPerPixel", unitsPerPixel_);
}

}  // namespace engine
