#pragma once
// A light source; headless it is only read back.

#include "engine/content/Enum.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

class Light : public Behaviour {
 public:
  // Joins the render service's drawables.
  void Awake() override;

  LightType Type() const { return type_; }
  void SetType(LightType type) { type_ = type; }
  const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  float Intensity() const { return intensity_; }
  void SetIntensity(float intensity) { intensity_ = intensity; }
  // How far point and spot lights reach.
  float Range() const { return range_; }
  void SetRange(float range) { range_ = range; }

  void Fields(FieldVisitor& v) override;

 private:
  LightType type_ = LightType::Point;
  Color color_ = Color::White();
  float intensity_ = 1.0f;
  float range_ = 10.0f;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::LightType, {engine::LightType::Directional, "Directional"},
                  {engine::LightType::Point, "Point"}, {engine::LightType::Spot, "Spot"});
