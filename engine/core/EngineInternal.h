#pragma once
// Helpers shared by the engine's own source files.

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace engine::detail {

template <class Fn>
void ForEachBehaviour(SceneObject& object, Fn&& fn) {
  for (size_t i = 0; i < object.ComponentCount(); ++i)
    if (auto* b = AsBehaviour(object.ComponentAt(i))) fn(*b);
}

}  // namespace engine::detail
