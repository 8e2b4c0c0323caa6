/*
 * Registers the small scene components and assets, and holds their wake, update and field code.
 * AspectControl, DontDestroy and Rotate act at run time, while the others only expose content
 * fields.
 */
#include "game/foundation/base/Components.h"

#include <algorithm>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Application.h"

ENGINE_REGISTER(AspectControl);
ENGINE_REGISTER(DontDestroy);
ENGINE_REGISTER(Rotate);
ENGINE_REGISTER(FillUpTheMainSceneHack);
ENGINE_REGISTER(Note);
ENGINE_REGISTER(ProxyTemplate);
ENGINE_REGISTER(NullAsset);

void AspectControl::Awake() {
  SingletonBehaviour::Awake();
  const auto& app = GetEngine().Service<engine::Application>();
  // Taking the longer side first gives portrait and landscape the same ratio.
  const float lLong = float(std::max(app.ScreenWidth(), app.ScreenHeight()));
  const float lShort = float(std::min(app.ScreenWidth(), app.ScreenHeight()));
  m_ScreenAspect = lLong / lShort;
  // The factor 2.25 is one over the gap between 16:9 and 4:3. A 1920 by 1080 screen gives 1, and a
  // 3:2 screen gives about 0.375.
  m_AspectDelta = engine::Mathf::Clamp01((lLong / lShort - m_4_3) * 2.25f);
}

void DontDestroy::Awake() {
  GetEngine().KeepAcrossLoads(Owner());
}

void Rotate::Update() {
  GetTransform().Rotate(rotateSpeed * engine::Time::DeltaTime(), engine::Space::Self);
}

void Rotate::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("rotateSpeed", rotateSpeed);
}

void FillUpTheMainSceneHack::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("mReferences", mReferences);
  v.Field("mAudio", mAudio);
}

void Note::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("note", note);
}

void ProxyTemplate::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("template", template_);
}
