#pragma once
// The menu's turning preview of the trolley. It turns back and forth by itself until the
// player drags it; then it follows the drag, within the turn's two angles.

#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "engine/ui/TweenRotation.h"
#include "game/foundation/base/SingletonBehaviour.h"

class ModelProxy;
class TrolleyModel;

class OverlayTrolley : public SingletonBehaviour<OverlayTrolley> {
 public:
  // Degrees of turn per screen unit dragged.
  static constexpr float DRAG_DEGREES_PER_UNIT = 0.4f;

  void Fields(engine::FieldVisitor& v) override;
  // Without a model set in the scene, the proxy (when there is one) makes it from its template.
  void Awake() override;
  void OnEnable() override;

  engine::Ref<TrolleyModel> Model() const { return m_TrolleyModel; }
  // Turns this object's local yaw against the drag; the automatic turn stays off until the
  // preview is enabled again.
  void RotateFromDrag(engine::Vector2 lDragVector);
  void DragStopped() {}

  engine::Ref<engine::TweenRotation> m_Tween;
  engine::Ref<TrolleyModel> m_TrolleyModel;
  engine::Ref<ModelProxy> m_ModelProxy;
};
