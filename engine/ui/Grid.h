#pragma once
// Lays its children out in cells of a fixed size, left to right and top to
// bottom (or top to bottom, then left to right), a number per line. The first
// cell's centre is at the grid's position.

#include "engine/content/Enum.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

enum class GridArrangement { Horizontal, Vertical };

class Grid : public LayoutGroup {
 public:
  float CellWidth() const { return cellWidth_; }
  float CellHeight() const { return cellHeight_; }
  void SetCellSize(float width, float height) {
    cellWidth_ = width;
    cellHeight_ = height;
  }
  GridArrangement Arrangement() const { return arrangement_; }
  void SetArrangement(GridArrangement a) { arrangement_ = a; }
  void Reposition() override;

  void Fields(FieldVisitor& v) override;

 private:
  float cellWidth_ = 200;
  float cellHeight_ = 200;
  GridArrangement arrangement_ = GridArrangement::Horizontal;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::GridArrangement, {engine::GridArrangement::Horizontal, "Horizontal"},
                  {engine::GridArrangement::Vertical, "Vertical"});
