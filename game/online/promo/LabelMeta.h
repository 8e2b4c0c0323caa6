#pragma once
// On a label of a promotion popup: the text key the bundle's language texts fill, and the name
// of the popup font the label asks for when it wakes (empty: the template's own).

#include <string>

#include "engine/core/Behaviour.h"

class LabelMeta : public engine::Behaviour {
 public:
  void Awake() override;
  void Fields(engine::FieldVisitor& v) override;

  const std::string& LocalisationID() const { return m_LocalisationID; }
  const std::string& FontName() const { return m_FontName; }
  void SetLabel(const std::string& lText);

  std::string m_FontName;
  std::string m_LocalisationID;
};
