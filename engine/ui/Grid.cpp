/*
 * Places the cells chosen by LayoutGroup on a fixed grid, keeping each one's z. It runs when
 * LayoutGroup finds a reposition asked for, or when called directly.
 */
#include "engine/ui/Grid.h"

#include <algorithm>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/SceneObject.h"

namespace engine {

ENGINE_REGISTER(Grid);

void Grid::Reposition() {
  const std::vector<Transform*> cells = Cells();
  // Zero only when there are no cells, and then the loop with its divisions does not run.
  const size_t perLine = PerLine(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    const size_t along = i % perLine;
    const size_t across = i / perLine;
    Vector3 p = cells[i]->LocalPosition();
    // With 3 columns and 100x50 cells, cell 5 has along 2 and across 1: (200, -50) when
    // horizontal, (100, -100) when vertical.
    if (arrangement_ == GridArrangement::Horizontal) {
      p.x = cellWidth_ * float(along);
      p.y = -cellHeight_ * float(across);
    } else {
      p.x = cellWidth_ * float(across);
      p.y = -cellHeight_ * float(along);
    }
    cells[i]->SetLocalPosition(p);
  }
}

void Grid::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_Arrangement", arrangement_);
  v.Field("m_CellWidth", cellWidth_);
  v.Field("m_CellHeight", cellHeight_);
  v.Field("m_Columns", columns_);
  v.Field("m_HideInactive", hideInactive_);
  v.Field("m_Sorted", sorted_);
  v.Field("m_RepositionNow", repositionNow_);
}

}  // namespace engine
