/*
 * Joins the drawables on waking, starts playing if asked to, and adds emitted particles to a
 * running count.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderService.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER(ParticleSystem);

void ParticleSystem::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  // Only these two settings are visited; the playing state and the count are not.
  v.Field("m_PlayOnAwake", playOnAwake_);
  v.Field("m_EmissionEnabled", emission_);
}

void ParticleSystem::Awake() {
  Engine::Current().Service<RenderService>().AddDrawable(*this);
  if (playOnAwake_) Play();
}

void ParticleSystem::Emit(int count) {
  // Refusing negative counts keeps Emit from lowering the total; zero passes and changes nothing.
  if (count < 0) {
    Log::Warning("Cannot emit a negative number of particles", Ref<Object>(this));
    return;
  }
  count_ += count;
}

}  // namespace engine
