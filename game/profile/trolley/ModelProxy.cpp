/*
 * Turns a scene placeholder into a working trolley: ReplaceProxy instantiates the template, places
 * it where the proxy stands, and drives the new TrolleyModel through loading, showing and trimming
 * its parts before handing it back.
 */
#include "game/profile/trolley/ModelProxy.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/profile/trolley/TrolleyModel.h"

ENGINE_REGISTER(ModelProxy);

void ModelProxy::Fields(engine::FieldVisitor& v) {
  v.Field("m_ModelTemplate", m_ModelTemplate);
}

engine::Ref<TrolleyModel> ModelProxy::ReplaceProxy() {
  if (!m_ModelTemplate) {
    engine::Log::Error("[ModelProxy] " + Owner().Path() + " has no trolley template", this);
    return {};
  }
  engine::SceneObject* root = engine::Instantiate(*m_ModelTemplate);
  if (!root) return {};
  engine::Transform& proxy = GetTransform();
  engine::Transform& placed = root->GetTransform();
  placed.SetParent(proxy.Parent(), false);
  placed.SetLocalPosition(proxy.LocalPosition());
  placed.SetLocalEulerAngles(proxy.LocalEulerAngles());

  engine::Ref<TrolleyModel> model = root->GetComponent<TrolleyModel>();
  if (!model) {
    engine::Log::Error("[ModelProxy] The template of " + Owner().Path() + " has no TrolleyModel",
                       this);
    return {};
  }
  // DestroyUnused removes whatever is switched off, so it must come last. UpdateConfig before it
  // switches on the always-on objects, which ReloadCachedConfig alone does not.
  model->ReloadCachedConfig();
  model->UpdateConfig();
  model->DestroyUnused();
  return model;
}
