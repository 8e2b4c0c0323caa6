/*
 * Gathers the widgets belonging to a panel and works out its alpha and area. The widget list is a
 * snapshot that changes only in Rebuild.
 */
#include "engine/ui/Panel.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UIService.h"
#include "engine/ui/Widget.h"

namespace engine {

ENGINE_REGISTER(Panel);

void Panel::Awake() {
  Engine::Current().Service<UIService>();
}

float Panel::FinalAlpha() const {
  // An alpha of 0.5 under an inherited 0.5 gives 0.25.
  return alpha_ * InheritedAlpha(GetTransform());
}

Rect Panel::WorldRect() const {
  return Engine::Current().Service<UIService>().ScreenWorldRect();
}

void Panel::Rebuild() {
  std::vector<Widget*> all;
  Owner().GetComponentsInChildren(all, true);
  widgets_.clear();
  // The search also returns widgets below nested panels; those have a nearer panel and are left
  // out.
  for (Widget* w : all)
    if (Find(w->Owner()) == this) widgets_.emplace_back(w);
}

Panel* Panel::Find(const SceneObject& object) {
  return object.GetComponentInParent<Panel>(true);
}

void Panel::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_Depth", depth_);
  v.Field("m_Alpha", alpha_);
}

}  // namespace engine
