#pragma once
// Lookups and tests over a transform's hierarchy.

#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class Transform_FindInChildren {
 public:
  // The direct (path) lookup first, then each child's subtree in order, depth
  // first; nothing when no descendant matches.
  static engine::Ref<engine::Transform> FindInChildren(engine::Ref<engine::Transform> source,
                                                       std::string_view name);
};

class Transform_FindOrCreateChildTransform {
 public:
  // Walks "a/b/c" below source, making each missing level with a reset local
  // placement; answers the last level.
  static engine::Ref<engine::Transform> FindOrCreateChildTransform(
      engine::Ref<engine::Transform> source, std::string_view path);
};

class DVTransformExtensions {
 public:
  // True when target is absent or an ancestor of self; an object is not its own
  // descendant.
  static bool IsDescendantOf(engine::Ref<engine::Transform> self,
                             engine::Ref<engine::Transform> target);
};
