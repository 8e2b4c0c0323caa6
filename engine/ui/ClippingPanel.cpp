/*
 * Adds a clip rectangle to a panel and lists the widgets overlapping it. The test compares upright
 * rectangles in world space. The list is worked out only in Rebuild, so after content or the
 * rectangle moves it stays as it was until the next Rebuild.
 */
#include "engine/ui/ClippingPanel.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widget.h"

namespace engine {

ENGINE_REGISTER(ClippingPanel);

Rect ClippingPanel::WorldRect() const {
  const Transform& t = GetTransform();
  const Vector3 a = t.TransformPoint({clipRect_.XMin(), clipRect_.YMin(), 0});
  const Vector3 b = t.TransformPoint({clipRect_.XMax(), clipRect_.YMax(), 0});
  // A negative scale swaps the corners, so they are sorted again: at x scale -1, a left edge of
  // -100 lands at 100.
  return Rect::MinMaxRect(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Max(a.x, b.x),
                          Mathf::Max(a.y, b.y));
}

bool ClippingPanel::IsVisible(const Widget& widget) const {
  const auto c = widget.WorldCorners();
  const Rect r = Rect::MinMaxRect(Mathf::Min(c[0].x, c[2].x), Mathf::Min(c[0].y, c[2].y),
                                  Mathf::Max(c[0].x, c[2].x), Mathf::Max(c[0].y, c[2].y));
  return WorldRect().Overlaps(r);
}

void ClippingPanel::Rebuild() {
  Panel::Rebuild();
  visible_.clear();
  for (const Ref<Widget>& w : Widgets())
    if (w && IsVisible(*w)) visible_.push_back(w);
}

void ClippingPanel::Fields(FieldVisitor& v) {
  Panel::Fields(v);
  v.Field("m_SoftClip", softClip_);
  v.Field("m_Softness", softness_);
  v.Field("m_ClipRect", clipRect_);
}

}  // namespace engine
