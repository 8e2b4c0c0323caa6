#pragma once
// The coins a rammed enemy scatters: they burst out along a random velocity
// and are drawn onto the player's coin point along an authored curve, landing
// within half a second; each one that lands pays one coin to the run. The
// manager keeps every coin in a pool built when it wakes: the entries from
// _current on rest under the inactive store, the ones below it fly under the
// active container (their slots are stale).

#include <vector>

#include "engine/content/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"
#include "game/foundation/base/SingletonBehaviour.h"

class AudioCue;
class FlyingCoinManager;

class FlyingCoin : public engine::Behaviour {
 public:
  void Awake() override;
  // Late in the frame, after the player's lean: flies the coin and lands it.
  void LateUpdate() override;
  void Spawn(const engine::Vector3& position, const engine::Vector3& direction);

  engine::Ref<engine::Transform> m_cacheTransform;
  engine::Vector3 _position = engine::Vector3::Zero();  // the pure ballistic path
  engine::Vector3 _velocity = engine::Vector3::Zero();  // units per second
  float t = 0;                                          // flight progress, 0 to 1
  engine::Ref<FlyingCoinManager> p_Manager;
};

class FlyingCoinManager : public SingletonBehaviour<FlyingCoinManager> {
 public:
  static constexpr int kPoolSize = 32;
  static constexpr int kGrowth = 16;

  void Awake() override;
  void Fields(engine::FieldVisitor& v) override;

  // Launches a coin from position with the base velocity direction.
  void Spawn(const engine::Vector3& position, const engine::Vector3& direction);
  // Puts a landed coin back to rest.
  void Pool(FlyingCoin& node);

  int PoolLength() const { return int(_pool.size()); }
  int InFlight() const { return _current; }

  engine::Ref<engine::Template> m_coin;
  engine::Ref<engine::SceneObject> m_poolStore;
  engine::Ref<engine::SceneObject> m_poolActive;
  engine::AnimationCurve m_curve;
  engine::Ref<AudioCue> m_coinAudio;
  std::vector<engine::Ref<FlyingCoin>> _pool;
  int _current = 0;

 private:
  void p_AddCoins(int count);
};
