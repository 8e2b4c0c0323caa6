/*
 * Reads and writes the same alpha, taking the widget before the panel in both directions, so the
 * value read belongs to the component that Apply changes.
 */
#include "engine/ui/TweenAlpha.h"

#include "engine/content/ClassRegistry.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Widget.h"

namespace engine {

ENGINE_REGISTER(TweenAlpha);

float TweenAlpha::CurrentValue() const {
  if (const Widget* w = GetComponent<Widget>()) return w->Alpha();
  if (const Panel* p = GetComponent<Panel>()) return p->Alpha();
  return 1;
}

void TweenAlpha::Apply(float value) {
  const float a = Mathf::LerpUnclamped(From(), To(), value);
  if (Widget* w = GetComponent<Widget>())
    w->SetAlpha(a);
  else if (Panel* p = GetComponent<Panel>())
    p->SetAlpha(a);
}

}  // namespace engine
