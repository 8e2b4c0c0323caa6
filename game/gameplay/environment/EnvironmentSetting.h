#pragma once
// The look of a stretch of track: fog, ambient, sun and cart-light colours and
// the sky. Each track piece names one; the run blends between them.

#include <string>

#include "engine/content/Asset.h"
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/math/Vector.h"

class EnvironmentSetting : public engine::Asset {
 public:
  void Fields(engine::FieldVisitor& v) override;

  std::string m_name;
  engine::Vector3 m_fogColour;
  float m_fogStart = 0;  // fraction of the fog end distance
  float m_fogDistanceMult = 0;
  engine::Vector3 m_ambientColour;
  engine::Vector3 m_sunColour;  // black: the sun is off
  engine::Vector3 m_sunDirection;
  engine::Vector3 m_trolleyLightColour;  // black: the cart light is off
  // Only its name is read: "skybox" is the standard sky, anything else the surf sky.
  engine::Ref<engine::Template> m_skyModel;
  std::string m_dustSprite;
};
