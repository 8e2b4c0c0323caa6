#pragma once
// Hides its object in this edition when it starts, unless the scene asks to show it instead.

#include "engine/content/Fields.h"
#include "engine/core/Behaviour.h"

class HideInPremiumVersion : public engine::Behaviour {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Start() override;

  bool showInstead = false;
};
