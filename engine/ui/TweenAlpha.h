#pragma once
// Fades the alpha of the widget on its object, or else of its panel.

#include "engine/ui/ValueTween.h"

namespace engine {

class TweenAlpha : public ValueTween<float> {
 public:
  TweenAlpha() : ValueTween(1.0f, 1.0f) {}
  static TweenAlpha& Begin(SceneObject& object, float duration, const float& to) {
    return ValueTween::Begin<TweenAlpha>(object, duration, to);
  }
  float CurrentValue() const override;

 protected:
  void Apply(float value) override;
};

}  // namespace engine
