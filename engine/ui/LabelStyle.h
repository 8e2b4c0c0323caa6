#pragma once
// A label's look as data, shared by many labels: font, size, style, colours,
// gradient and effect. Labels take it with Label::ApplyStyle or through their
// style field when they wake.

#include "engine/content/Asset.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/Font.h"
#include "engine/ui/LabelTypes.h"

namespace engine {

class LabelStyle : public Asset {
 public:
  LabelStyle() = default;

  Ref<Font> font;
  int fontSize = 20;
  FontStyle fontStyle = FontStyle::Normal;
  Color color = Color::White();
  bool gradient = false;
  Color gradientTop = Color::White();
  Color gradientBottom{0.7f, 0.7f, 0.7f, 1};
  LabelEffect effect = LabelEffect::None;
  Color effectColor = Color::Black();
  Vector2 effectDistance{1, 1};

  void Fields(FieldVisitor& v) override;
};

}  // namespace engine
