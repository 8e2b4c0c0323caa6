#pragma once
// Lays its children out in cells of a fixed size, left to right and top to
// bottom (or top to bottom, then left to right), a number per line. The first
// cell's centre is at the grid's position.

#include "engine/content/Enum.h"
#include "engine/core/Behaviour.h"

namespace engine {

enum class GridArrangement { Horizontal, Vertical };

class Grid : public Behaviour {
 public:
  void Start() override;
  void Update() override;

  float CellWidth() const { return cellWidth_; }
  float CellHeight() const { return cellHeight_; }
  void SetCellSize(float width, float height) {
    cellWidth_ = width;
    cellHeight_ = height;
  }
  // Cells per line; 0 puts every child on one line.
  int Columns() const { return columns_; }
  void SetColumns(int columns) { columns_ = columns < 0 ? 0 : columns; }
  GridArrangement Arrangement() const { return arrangement_; }
  void SetArrangement(GridArrangement a) { arrangement_ = a; }
  // Inactive children keep no cell.
  bool HideInactive() const { return hideInactive_; }
  void SetHideInactive(bool hide) { hideInactive_ = hide; }
  // Children in name order rather than child order.
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted) { sorted_ = sorted; }

  void Reposition();
  // Repositions in the grid's next update, once the children made or removed
  // meanwhile are in place.
  void RepositionNextFrame() { repositionNow_ = true; }

  void Fields(FieldVisitor& v) override;

 private:
  float cellWidth_ = 200;
  float cellHeight_ = 200;
  int columns_ = 0;
  GridArrangement arrangement_ = GridArrangement::Horizontal;
  bool hideInactive_ = true;
  bool sorted_ = false;
  bool repositionNow_ = false;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::GridArrangement, {engine::GridArrangement::Horizontal, "Horizontal"},
                  {engine::GridArrangement::Vertical, "Vertical"});
