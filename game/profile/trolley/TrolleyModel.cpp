/*
 * Applies a trolley's configuration to the children of its own object. The configuration comes
 * from ReloadCachedConfig or, failing that, from the profile in Start; Update then watches the
 * modified mark and applies again when a part has been set.
 */
#include "game/profile/trolley/TrolleyModel.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "game/profile/User.h"

ENGINE_REGISTER(TrolleyModel);

void TrolleyModel::Fields(engine::FieldVisitor& v) {
  v.Field("m_AlwaysOnList", m_AlwaysOnList);
}

void TrolleyModel::Start() {
  // A configuration already taken through ReloadCachedConfig or set from outside is kept.
  if (!m_TrolleyConfig) {
    if (engine::Ref<User> user = User::Instance()) m_TrolleyConfig = user->LoadTrolleyConfig();
  }
  UpdateConfig();
}

void TrolleyModel::Update() {
  if (m_TrolleyConfig && m_TrolleyConfig->Modified()) UpdateConfig();
}

engine::Transform& TrolleyModel::transform() {
  if (!m_Transform) m_Transform = &GetTransform();
  return *m_Transform;
}

void TrolleyModel::UpdateConfig() {
  if (!m_TrolleyConfig) {
    engine::Log::Error("[TrolleyModel] " + Owner().Path() + " has no configuration to show", this);
    return;
  }
  m_TrolleyConfig->Apply(transform());
  // Apply switches off every direct child, so the always-on objects among them must be switched on
  // after it; empty entries are passed over.
  for (const auto& object : m_AlwaysOnList)
    if (object) object->SetActive(true);
}

void TrolleyModel::ReloadCachedConfig() {
  engine::Ref<User> user = User::Instance();
  if (!user) {
    engine::Log::Error("[TrolleyModel] No profile: the stored configuration cannot be loaded",
                       this);
    return;
  }
  m_TrolleyConfig = user->LoadTrolleyConfig();
  m_TrolleyConfig->Apply(transform());
}

void TrolleyModel::DestroyUnused() {
  if (!m_TrolleyConfig) {
    engine::Log::Error("[TrolleyModel] " + Owner().Path() + " has no configuration", this);
    return;
  }
  TrolleyConfiguration::DestroyUnused(transform());
}
