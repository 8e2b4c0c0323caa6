#pragma once
// The component on a trolley model's root: holds the model's configuration and keeps the
// model in step with it, one frame after a part is set.

#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/profile/trolley/TrolleyConfiguration.h"

class TrolleyModel : public engine::Behaviour {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  engine::Transform& transform();
  // Nothing until the model has one.
  TrolleyConfiguration* TrolleyConfig() { return m_TrolleyConfig ? &*m_TrolleyConfig : nullptr; }
  // Shows the configured parts, then switches the always-on objects on.
  void UpdateConfig();
  // Takes the profile's stored configuration and shows it.
  void ReloadCachedConfig();
  void DestroyUnused();

  std::optional<TrolleyConfiguration> m_TrolleyConfig;
  // Set in the scene; switched on after every apply.
  std::vector<engine::Ref<engine::SceneObject>> m_AlwaysOnList;

 private:
  engine::Ref<engine::Transform> m_Transform;
};
