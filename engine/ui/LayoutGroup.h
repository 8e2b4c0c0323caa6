#pragma once
// What Grid and Table share: the children they lay out (active ones only unless
// asked, in child or name order), a number per line, and a reposition asked for
// the next update.

#include <cstddef>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace engine {

class LayoutGroup : public Behaviour {
 public:
  void Start() override { RepositionIfAsked(); }
  void Update() override { RepositionIfAsked(); }

  // Cells per line; 0 puts every child on one line.
  int Columns() const { return columns_; }
  void SetColumns(int columns) { columns_ = columns < 0 ? 0 : columns; }
  // Inactive children keep no cell.
  bool HideInactive() const { return hideInactive_; }
  void SetHideInactive(bool hide) { hideInactive_ = hide; }
  // Children in name order rather than child order.
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted) { sorted_ = sorted; }

  virtual void Reposition() = 0;
  // Repositions in the next update, once the children made or removed
  // meanwhile are in place.
  void RepositionNextFrame() { repositionNow_ = true; }

 protected:
  LayoutGroup() = default;
  // The children that take a cell, in layout order.
  std::vector<Transform*> Cells() const;
  // Cells per line for this many cells (never 0).
  size_t PerLine(size_t cells) const { return columns_ > 0 ? size_t(columns_) : cells; }
  void RepositionIfAsked();

  int columns_ = 0;
  bool hideInactive_ = true;
  bool sorted_ = false;
  bool repositionNow_ = false;
};

}  // namespace engine
