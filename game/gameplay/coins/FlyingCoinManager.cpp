#include "game/gameplay/coins/FlyingCoinManager.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/gameplay/player/PlayerController.h"

using engine::Vector3;

ENGINE_REGISTER(FlyingCoinManager);
// After the player's late step (0) and before the run camera (300), so that a
// coin lands on the coin point where the frame's lean left it.
ENGINE_REGISTER_ORDER(FlyingCoin, 150);

namespace {
constexpr float kCoinScale = 0.6f;
constexpr float kBurst = 7;           // spread of the burst velocity, units per second
constexpr float kFlightRate = 2;      // progress per second
constexpr float kLatestStart = 0.1f;  // a flight starts between 0 and this progress
}  // namespace

void FlyingCoin::Awake() {
  m_cacheTransform = &GetTransform();
}

void FlyingCoin::Spawn(const Vector3& position, const Vector3& direction) {
  // Four draws, in this order.
  const float a = engine::Random::Range(-1.0f, 1.0f);
  const float b = engine::Random::Range(-1.0f, 1.0f);
  const float c = engine::Random::Range(-1.0f, 1.0f);
  _velocity = direction + Vector3(a, b, c) * kBurst;
  t = engine::Random::Range(0.0f, kLatestStart);
  // The component's own transform: a coin resting inactive has not woken yet.
  engine::Transform& self = GetTransform();
  self.SetPosition(position);
  if (p_Manager && p_Manager->m_poolActive)
    self.SetParent(&p_Manager->m_poolActive->GetTransform());
  _position = self.Position();
}

void FlyingCoin::LateUpdate() {
  const float dt = engine::Time::DeltaTime();
  t = std::clamp(t + kFlightRate * dt, 0.0f, 1.0f);
  _position = _position + _velocity * dt;
  engine::Ref<PlayerController> player = PlayerController::Instance();
  const float w = p_Manager ? std::clamp(p_Manager->m_curve.Evaluate(t), 0.0f, 1.0f) : 1.0f;
  const Vector3 target = player ? player->getCoinPoint() : _position;
  GetTransform().SetPosition(_position + (target - _position) * w);
  if (t != 1) return;
  if (p_Manager) p_Manager->Pool(*this);
  if (player) {
    player->AddGold(1);
    player->PlayGoldEffect();
  }
  if (p_Manager && p_Manager->m_coinAudio)
    if (engine::Ref<AudioManager> audio = AudioManager::Instance())
      audio->PlayCue(p_Manager->m_coinAudio, false);
}

void FlyingCoinManager::Fields(engine::FieldVisitor& v) {
  v.Field("m_coin", m_coin);
  v.Field("m_curve", m_curve);
  v.Field("m_coinAudio", m_coinAudio);
}

void FlyingCoinManager::Awake() {
  SingletonBehaviour::Awake();
  engine::Engine& engine = GetEngine();
  engine::Transform& self = GetTransform();
  engine::SceneObject& store = engine.CreateObject("FlyingCoinPoolStore", &self, false);
  engine::SceneObject& active = engine.CreateObject("FlyingCoinPoolActive", &self, true);
  store.SetHiddenFromHierarchy(true);
  active.SetHiddenFromHierarchy(true);
  m_poolStore = store;
  m_poolActive = active;
  _pool.reserve(kPoolSize);
  p_AddCoins(kPoolSize);
  _current = 0;
}

void FlyingCoinManager::p_AddCoins(int count) {
  engine::Engine& engine = GetEngine();
  for (int i = 0; i < count; ++i) {
    engine::SceneObject* coin = m_coin ? engine::Instantiate(*m_coin) : nullptr;
    // Without a template the coins still fly and pay, unseen.
    if (!coin) coin = &engine.CreateObject("FlyingCoin");
    engine::Transform& t = coin->GetTransform();
    t.SetPositionAndRotation(Vector3::Zero(), engine::Quaternion::Identity());
    t.SetLocalScale(Vector3::One() * kCoinScale);
    FlyingCoin& node = coin->AddComponent<FlyingCoin>();
    node.p_Manager = this;
    t.SetParent(&m_poolStore->GetTransform());
    _pool.emplace_back(&node);
  }
}

void FlyingCoinManager::Spawn(const Vector3& position, const Vector3& direction) {
  if (!m_poolStore) return;  // not woken
  if (_current >= int(_pool.size())) {
    engine::Log::Warning("Expanded the coin flying pool");
    _pool.reserve(_pool.size() + kGrowth);
    p_AddCoins(kGrowth);
  }
  FlyingCoin* coin = _pool[size_t(_current)].Get();
  ++_current;
  if (coin) coin->Spawn(position, direction);
}

void FlyingCoinManager::Pool(FlyingCoin& node) {
  if (_current <= 0) return;  // every coin is at rest already
  --_current;
  _pool[size_t(_current)] = &node;
  if (m_poolStore) node.GetTransform().SetParent(&m_poolStore->GetTransform());
}
