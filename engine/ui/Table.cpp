/*
 * Places child cells in a grid sized by their widgets. Reposition measures every cell first, takes
 * the largest width of each column and height of each row, and only then moves the cells. Update
 * runs it each frame during a keep period, otherwise only on request.
 */
#include "engine/ui/Table.h"

#include <algorithm>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Widget.h"

namespace engine {

ENGINE_REGISTER(Table);

void Table::Update() {
  if (keepFor_ > 0) {
    keepFor_ -= Time::UnscaledDeltaTime();
    Reposition();
  } else {
    RepositionIfAsked();
  }
}

void Table::KeepRepositioning(float seconds) {
  // A shorter request never cuts a longer running one.
  keepFor_ = Mathf::Max(keepFor_, seconds);
}

void Table::Reposition() {
  const std::vector<Transform*> cells = Cells();
  if (cells.empty()) return;

  // Each cell's bounds in its own space (empty cells take no room).
  std::vector<Bounds> bounds;
  for (Transform* c : cells) {
    Bounds b = Widget::CalculateBounds(c->Owner(), c);
    // Bounds without widgets are inverted, which would spoil the size and the offsets below.
    if (b.Min().x > b.Max().x) b = Bounds(Vector3::Zero(), Vector3::Zero());
    bounds.push_back(b);
  }
  const size_t cols = PerLine(cells.size());
  // Rounds up: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows.
  const size_t rows = (cells.size() + cols - 1) / cols;
  std::vector<float> widths(cols, 0), heights(rows, 0);
  for (size_t i = 0; i < cells.size(); ++i) {
    const Vector3 size = bounds[i].Size();
    widths[i % cols] = Mathf::Max(widths[i % cols], size.x);
    heights[i / cols] = Mathf::Max(heights[i / cols], size.y);
  }
  float y = padding_.y;
  for (size_t row = 0; row < rows; ++row) {
    float x = padding_.x;
    for (size_t col = 0; col < cols; ++col) {
      const size_t i = row * cols + col;
      if (i >= cells.size()) break;
      const Bounds& b = bounds[i];
      Vector3 p = cells[i]->LocalPosition();
      // The cell's left edge at x; its top (bottom going up) at y from the table.
      p.x = x - b.Min().x;
      // Subtracting the bounds makes up for a pivot away from the corner: going down with y at 5,
      // a cell spanning -10 to 10 gets -15, so its top is at -5.
      p.y = direction_ == TableDirection::Down ? -y - b.Max().y : y - b.Min().y;
      cells[i]->SetLocalPosition(p);
      // Twice the padding, for this cell's right side and the next one's left: with padding 5 and
      // a width of 50, x goes from 5 to 65.
      x += widths[col] + padding_.x * 2;
    }
    y += heights[row] + padding_.y * 2;
  }
}

void Table::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_Columns", columns_);
  v.Field("m_Padding", padding_);
  v.Field("m_Direction", direction_);
  v.Field("m_HideInactive", hideInactive_);
  v.Field("m_Sorted", sorted_);
  v.Field("m_RepositionNow", repositionNow_);
}

}  // namespace engine
