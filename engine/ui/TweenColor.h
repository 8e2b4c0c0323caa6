#pragma once
// Changes the colour (alpha included) of the widget on its object.

#include "engine/ui/ValueTween.h"

namespace engine {

class TweenColor : public ValueTween<Color> {
 public:
  TweenColor() : ValueTween(Color::White(), Color::White()) {}
  static TweenColor& Begin(SceneObject& object, float duration, const Color& to) {
    return ValueTween::Begin<TweenColor>(object, duration, to);
  }
  Color CurrentValue() const override;

 protected:
  void Apply(float value) override;
};

}  // namespace engine
