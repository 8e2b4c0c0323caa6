#pragma once
// The camera the UI is seen through. Screen points (pixels from the
// bottom-left) map to UI world space around the camera's position: the
// screen's centre is at the camera, one pixel is UnitsPerPixel() units.
// Without a UI camera the mapping is the same around the origin.
//
// The input routing (UIService) asks it which collider lies under a point:
// the front-most enabled box collider that belongs to the UI (on an object
// with a widget, or inside a panel). Front-most means, in this order: the
// highest widget depth (the collider's own widget, else the deepest widget
// under it, else 0), then the highest depth of its panel, then the later in
// hierarchy order.

#include "engine/content/Enum.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

class BoxCollider;
class SceneObject;

enum class ControlScheme { Touch, Mouse, Controller };

class UICamera : public Behaviour {
 public:
  UICamera() { MarkBase(BaseClass::UICamera); }
  void Awake() override;

  // The first active UI camera, or null.
  static UICamera* Find();

  float UnitsPerPixel() const { return unitsPerPixel_; }
  void SetUnitsPerPixel(float units) { unitsPerPixel_ = units > 0 ? units : 1; }
  // Width over height of the screen.
  float Aspect() const;

  Vector3 ScreenToWorld(Vector2 screen) const;
  Vector2 WorldToScreen(const Vector3& world) const;
  // The screen in world space.
  Rect ViewRect() const;

  // How the player drives the UI, as of the last input seen.
  static ControlScheme CurrentScheme();
  // The object under the mouse, or null.
  static SceneObject* HoveredObject();
  // The front-most enabled UI collider under the screen point, or null.
  static BoxCollider* HitTest(Vector2 screen);

  void Fields(FieldVisitor& v) override;

 private:
  float unitsPerPixel_ = 1;
};

template <>
inline constexpr uint8_t detail::kBaseClassBit<UICamera> = uint8_t(BaseClass::UICamera);

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ControlScheme, {engine::ControlScheme::Touch, "Touch"},
                  {engine::ControlScheme::Mouse, "Mouse"},
                  {engine::ControlScheme::Controller, "Controller"});
