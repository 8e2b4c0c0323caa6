#pragma once
// Removes its object once an authored lifetime in game seconds has run out:
// the one-shot effects (coin sparkles, end effects, explosions) carry it, so
// that an instance made per contact does not stay in the scene for good. The
// instances Spawn makes go back to the engine's pool of copies instead, and
// the next contact's effect reuses them. The first spawn of an effect makes as
// many copies as a spawn every frame keeps alive over its lifetime (at most
// kMostSpares), so that later bursts take kept copies and allocate nothing.

#include <cstddef>

#include "engine/content/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

class TimedDestroy : public engine::Behaviour {
 public:
  // The lifetime given to an effect whose template carries no TimedDestroy.
  static constexpr float kDefaultLifetime = 1;
  // The copies an effect's first spawn keeps: as many as one spawn a frame at 60 frames a
  // second keeps alive over its lifetime, and no more than kMostSpares.
  static constexpr float kSparesPerSecond = 60;
  static constexpr size_t kMostSpares = 64;

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  // The handler of the timed call: destroys the object.
  void Expire();

  // An instance of the effect at the world position and rotation, under the
  // parent (kept at that world placement) and with the uniform local scale.
  // An effect whose template has no TimedDestroy gets one with the default
  // lifetime, and the template keeps it: every later copy of it has the timer
  // (and matches the template, so it goes back to the pool). A missing
  // template makes nothing.
  static engine::SceneObject* Spawn(const engine::Ref<engine::Template>& effect,
                                    const engine::Vector3& position,
                                    const engine::Quaternion& rotation, engine::Transform* parent,
                                    float scale);

  // Ends a spawned effect before its time (its holder goes away): back to the pool it came
  // from. False, changing nothing, for an object that is not a spawned effect.
  static bool EndNow(engine::SceneObject& effect);

  float m_Lifetime = kDefaultLifetime;

 private:
  engine::Ref<engine::Template> p_Source;  // the template Spawn made the instance from
};
