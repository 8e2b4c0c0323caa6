#pragma once
// A placeholder in the run's scene for the trolley: every run makes a fresh model from the
// template in its place, showing only the stored parts.

#include "engine/content/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class TrolleyModel;

class ModelProxy : public engine::Behaviour {
 public:
  void Fields(engine::FieldVisitor& v) override;

  // The new model, under the proxy's parent at the proxy's local place; the proxy stays.
  // Nothing (with an error line) without a template or when it makes no trolley model.
  engine::Ref<TrolleyModel> ReplaceProxy();

  engine::Ref<engine::Template> m_ModelTemplate;
};
