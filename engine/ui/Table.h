#pragma once
// Lays its children out in rows of a number of columns, each cell as large as
// the widgets under its child: columns as wide as their widest cell, rows as
// high as their highest, with padding around every cell. The table's position
// is its top-left corner; rows go down (or up).

#include "engine/content/Enum.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

namespace engine {

enum class TableDirection { Down, Up };

class Table : public Behaviour {
 public:
  void Start() override;
  void Update() override;

  // 0 puts every child in one row.
  int Columns() const { return columns_; }
  void SetColumns(int columns) { columns_ = columns < 0 ? 0 : columns; }
  Vector2 Padding() const { return padding_; }
  void SetPadding(Vector2 padding) { padding_ = padding; }
  TableDirection Direction() const { return direction_; }
  void SetDirection(TableDirection d) { direction_ = d; }
  bool HideInactive() const { return hideInactive_; }
  void SetHideInactive(bool hide) { hideInactive_ = hide; }
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted) { sorted_ = sorted; }

  void Reposition();
  // Repositions in the next update.
  void RepositionNextFrame() { repositionNow_ = true; }
  // Repositions once a frame for the next seconds of unscaled time, while
  // its cells grow or shrink.
  void KeepRepositioning(float seconds);
  bool IsKeepingPosition() const { return keepFor_ > 0; }

  void Fields(FieldVisitor& v) override;

 private:
  int columns_ = 0;
  Vector2 padding_;
  TableDirection direction_ = TableDirection::Down;
  bool hideInactive_ = true;
  bool sorted_ = false;
  bool repositionNow_ = false;
  float keepFor_ = 0;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::TableDirection, {engine::TableDirection::Down, "Down"},
                  {engine::TableDirection::Up, "Up"});
