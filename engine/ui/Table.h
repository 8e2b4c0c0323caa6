#pragma once
// Lays its children out in rows of a number of columns, each cell as large as
// the widgets under its child: columns as wide as their widest cell, rows as
// high as their highest, with padding around every cell. The table's position
// is its top-left corner; rows go down (or up).

#include "engine/content/Enum.h"
#include "engine/math/Vector.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

enum class TableDirection { Down, Up };

class Table : public LayoutGroup {
 public:
  void Update() override;

  Vector2 Padding() const { return padding_; }
  void SetPadding(Vector2 padding) { padding_ = padding; }
  TableDirection Direction() const { return direction_; }
  void SetDirection(TableDirection d) { direction_ = d; }
  void Reposition() override;
  // Repositions once a frame for the next seconds of unscaled time, while
  // its cells grow or shrink.
  void KeepRepositioning(float seconds);
  bool IsKeepingPosition() const { return keepFor_ > 0; }

  void Fields(FieldVisitor& v) override;

 private:
  Vector2 padding_;
  TableDirection direction_ = TableDirection::Down;
  float keepFor_ = 0;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::TableDirection, {engine::TableDirection::Down, "Down"},
                  {engine::TableDirection::Up, "Up"});
