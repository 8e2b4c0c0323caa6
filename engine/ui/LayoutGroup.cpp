/*
 * Picks and orders the children to lay out, and runs a pending reposition.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

std::vector<Transform*> LayoutGroup::Cells() const {
  Transform& self = GetTransform();
  std::vector<Transform*> cells;
  for (int i = 0; i < self.ChildCount(); ++i) {
    Transform& c = self.Child(i);
    if (!hideInactive_ || c.Owner().ActiveSelf()) cells.push_back(&c);
  }
  // The stable sort keeps child order among equal names.
  if (sorted_)
    std::stable_sort(cells.begin(), cells.end(),
                     [](Transform* a, Transform* b) { return a->Name() < b->Name(); });
  return cells;
}

void LayoutGroup::RepositionIfAsked() {
  if (!repositionNow_) return;
  // Cleared first, so a request made during Reposition survives to the next update.
  repositionNow_ = false;
  Reposition();
}

}  // namespace engine
