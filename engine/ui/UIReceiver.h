#pragma once
// What a UI component hears from the input routing, on the object whose
// collider was hit. Components take it as a second base next to Behaviour;
// only active and enabled ones hear anything. Deltas are in UI units.

#include "engine/math/Vector.h"

namespace engine {

class UIReceiver {
 public:
  virtual ~UIReceiver() = default;
  // Down on the collider (true), and up again wherever the pointer is (false).
  virtual void OnPress(bool /*pressed*/) {}
  // Up again over the collider it went down on.
  virtual void OnClick() {}
  // The pointer moved while down; delta since the last move.
  virtual void OnDrag(Vector2 /*delta*/) {}
  // Up again after at least one drag.
  virtual void OnDragEnd() {}
  // The mouse came over (true) or left (false).
  virtual void OnHover(bool /*over*/) {}
};

}  // namespace engine
