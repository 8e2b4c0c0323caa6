#pragma once
// The label styles of the interface, by index; labels pick one through their
// UILocalisation.

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/LabelTypes.h"
#include "game/foundation/base/SingletonBehaviour.h"

// One label style.
struct LabelStyleSettings {
  std::string m_StyleName;
  bool m_Gradient = false;
  engine::Color m_GradientTop = engine::Color::White();
  engine::Color m_GradientBottom = engine::Color::White();
  engine::Color m_Tint = engine::Color::White();
  engine::LabelEffect m_Effect = engine::LabelEffect::None;
  engine::Color m_EffectColor = engine::Color::White();
  engine::Vector2 m_EffectSpacing{1, 1};
  void Fields(engine::FieldVisitor& v);
};

class UIStyleManager : public SingletonBehaviour<UIStyleManager> {
 public:
  void Start() override { m_Debug = false; }

  // "No Style" first, then each style's name: entry i + 1 names style i.
  std::vector<std::string> StyleList() const;

  void Fields(engine::FieldVisitor& v) override;

  std::vector<LabelStyleSettings> m_LabelStyles;
  // Shows every styled label in magenta.
  bool m_Debug = false;
};
