// The player's contacts with a piece's track objects, and the magnet's pull.

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/map/MapPiece.h"
#include "game/gameplay/objects/PelkObjectPool.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/gameplay/traveller/Sphere.h"

namespace {

// A reference the pass cannot do without.
template <class T>
T& Need(T* value, const char* what) {
  if (!value) throw std::runtime_error(what);
  return *value;
}

std::string GuardLine(const char* kind, size_t i, size_t count, int step) {
  return std::string(kind) + " in CollideAgainstObjects: i(" + std::to_string(i) + ") count(" +
         std::to_string(count) + ") step(" + std::to_string(step) + ")";
}

}  // namespace

void MapPiece::CollideAgainstObjects(const Sphere& sphere, int heightMask, bool lAllowDamage) {
  size_t i = 0;
  int step = 0;
  try {
    for (i = 0; i < m_trackObjects.size(); ++i) {
      step = 0;
      PelkObjectRuntime* obj = m_trackObjects.at(i).Get();
      // The inline test of masks and spheres first: it turns away nearly every
      // object of the piece before the full test is called.
      if (!obj || !obj->TestCollide(sphere, heightMask)) continue;
      step = 1;
      if (!obj->DoesCollideWithPlayer(sphere, heightMask, !lAllowDamage)) continue;

      // The hit may end the run (a death) or replace the whole track (a tutorial
      // retry, or a death sequence that stops the track at once).
      engine::Ref<Generator> generator = Generator::Instance();
      engine::Ref<PlayerController> player = PlayerController::Instance();
      const int runs = generator ? generator->RunCount() : 0;
      const bool wasEnabled = player && player->Enabled();
      obj->HitByPlayer();
      if (generator && generator->RunCount() != runs) return;
      const bool ended = wasEnabled && !player->Enabled();

      step = 2;
      PelkObjectDef& def = Need(obj->pelkObjectDef(), "the object has no definition");
      if (const TrackObject* rules = def.m_ObjectRules.Get()) {
        if (rules->m_EnemyEvent == EnemyEvent::destroy ||
            rules->m_EnemyEvent == EnemyEvent::pickup || rules->m_IsPowerUp) {
          // Read before Pool() moves it under the pool's group.
          const engine::Vector3 position = obj->GetTransform().Position();
          const engine::Quaternion rotation = obj->GetTransform().Rotation();
          step = 3;
          obj->Pool();
          step = 4;
          m_trackObjects.at(i).Reset();
          if (def.m_replaceIcicle) {
            engine::Log::Info("Icicle replacement for object with rules: " + rules->m_name);
            PelkObjectDef& icicleDef =
                Need(Need(generator.Get(), "no track generator").m_Icicle.Get(), "no icicle");
            PelkObjectRuntime& icicle =
                Need(Need(icicleDef.pool(), "the icicle has no pool").Pop(), "no icicle");
            step = 5;
            engine::Transform& t = icicle.GetTransform();
            t.SetParent(&Need(m_TrackModelTransform.Get(), "the piece has no track model"));
            t.SetPositionAndRotation(position, rotation);
            m_trackObjects.at(i) = icicle;
            step = 6;
          }
        }
        if (rules->m_IsPowerUp && player) player->ObjectCollide(rules->m_PowerupType);
      }
      if (ended) return;
    }
  } catch (const std::out_of_range& e) {
    engine::Log::Error(GuardLine("ArgumentOutOfRangeException", i, m_trackObjects.size(), step));
    engine::Log::Error(std::string("Exception: ") + e.what());
  } catch (const std::exception& e) {
    engine::Log::Error(GuardLine("Unhandled Exception", i, m_trackObjects.size(), step));
    engine::Log::Error(std::string("Exception: ") + e.what());
  }
}

void MapPiece::MagnetizeObjects(const Sphere& sphere, int heightMask) {
  for (const engine::Ref<PelkObjectRuntime>& slot : m_trackObjects) {
    PelkObjectRuntime* obj = slot.Get();
    if (obj && obj->TestCollide(sphere, heightMask)) obj->PullToPlayer(sphere.m_Position);
  }
}
