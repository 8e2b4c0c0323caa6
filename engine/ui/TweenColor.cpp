/*
 * Reads and blends the widget's colour; without a widget, reading answers white and applying does
 * nothing.
 */
#include "engine/ui/TweenColor.h"

#include "engine/content/ClassRegistry.h"
#include "engine/ui/Widget.h"

namespace engine {

ENGINE_REGISTER(TweenColor);

Color TweenColor::CurrentValue() const {
  const Widget* w = GetComponent<Widget>();
  return w ? w->GetColor() : Color::White();
}

void TweenColor::Apply(float value) {
  if (Widget* w = GetComponent<Widget>()) w->SetColor(Color::LerpUnclamped(From(), To(), value));
}

}  // namespace engine
