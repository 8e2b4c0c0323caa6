#include "engine/ui/Grid.h"

#include <algorithm>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/SceneObject.h"

namespace engine {

ENGINE_REGISTER(Grid);

void Grid::Start() {
  if (repositionNow_) {
    repositionNow_ = false;
    Reposition();
  }
}

void Grid::Update() {
  if (repositionNow_) {
    repositionNow_ = false;
    Reposition();
  }
}

void Grid::Reposition() {
  Transform& self = GetTransform();
  std::vector<Transform*> cells;
  for (int i = 0; i < self.ChildCount(); ++i) {
    Transform& c = self.Child(i);
    if (!hideInactive_ || c.Owner().ActiveSelf()) cells.push_back(&c);
  }
  if (sorted_)
    std::stable_sort(cells.begin(), cells.end(),
                     [](Transform* a, Transform* b) { return a->Name() < b->Name(); });
  for (size_t i = 0; i < cells.size(); ++i) {
    const int n = int(i);
    int along = columns_ > 0 ? n % columns_ : n;
    int across = columns_ > 0 ? n / columns_ : 0;
    Vector3 p = cells[i]->LocalPosition();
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
