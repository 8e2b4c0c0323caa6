#pragma once
// The component every track object instance carries. Its state, its pool and
// its contact rules come with the track object pools; until then the piece
// chain only holds instances and hands them back through MapPiece's hooks.

#include "engine/core/Behaviour.h"

class PelkObjectRuntime : public engine::Behaviour {
 public:
  virtual void RammedByPlayer() {}
};
