/*
 * Keeps a ring of query objects and hands them out in turn. Awake makes the two parents and has
 * SetMaxQueries fill the ring. GetNextQuery moves queryPos, the next slot, and queryCount, the
 * number handed out up to the ring's size; GetQuery turns these two into a slot. The cast methods
 * do not touch the ring.
 */
#include "game/foundation/debug/PhysicsDebugger.h"

#include <algorithm>
#include <string>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/DebugDraw.h"

ENGINE_REGISTER(PhysicsDebugger);

using engine::Vector3;

void PhysicsDebugger::Awake() {
  _transform = &GetTransform();
  queryPos = queryCount = 0;
  activeQueries = &engine::SceneObject::Create("Active Queries", &GetTransform()).GetTransform();
  auto& inactive = engine::SceneObject::Create("Inactive Queries", &GetTransform());
  inactive.SetActive(false);
  inactiveQueries = &inactive.GetTransform();
  queries.clear();
  // Runs last: it makes the queries under inactiveQueries, and with the list emptied it keeps none
  // and makes them all new.
  SetMaxQueries(_maxQueryCount);
}

void PhysicsDebugger::_Park(CapsuleCastQuery& query) {
  if (inactiveQueries) query.GetTransform().SetParent(inactiveQueries.Get(), false);
}

void PhysicsDebugger::SetMaxQueries(int pQueries) {
  // A negative size must become 0 before the conversion, which would turn -1 into a huge count.
  const size_t size = static_cast<size_t>(std::max(pQueries, 0));
  for (size_t i = size; i < queries.size(); ++i)
    if (queries[i]) GetEngine().Destroy(queries[i]->Owner());

  std::vector<engine::Ref<CapsuleCastQuery>> ring(size);
  for (size_t i = 0; i < size; ++i) {
    if (i < queries.size() && queries[i]) {
      ring[i] = queries[i];
    } else {
      // Also reached for a kept slot whose query is gone, so that the parking loop can dereference
      // every entry.
      auto& object = engine::SceneObject::Create(NEW_QUERY_NAME, inactiveQueries.Get());
      ring[i] = &object.AddComponent<CapsuleCastQuery>();
    }
  }
  for (const auto& query : ring) _Park(*query);
  queries = std::move(ring);
  _maxQueryCount = static_cast<int>(size);
  queryPos = queryCount = 0;
}

engine::Ref<CapsuleCastQuery> PhysicsDebugger::GetNextQuery() {
  if (queries.empty()) return {};
  // queryPos may stand one past the last slot; the wrap waits for the next call. On a ring of 4,
  // calls one to four take slots 0 to 3 and the fifth takes slot 0 again, with queryCount staying
  // 4.
  if (queryPos < _maxQueryCount)
    queryCount = std::min(queryCount + 1, _maxQueryCount);
  else
    queryPos = 0;
  const engine::Ref<CapsuleCastQuery> query = queries[static_cast<size_t>(queryPos)];
  if (query) {
    if (activeQueries) query->GetTransform().SetParent(activeQueries.Get(), false);
    query->Owner().SetName("Query " + std::to_string(engine::Time::FrameCount()));
  }
  ++queryPos;
  return query;
}

engine::Ref<CapsuleCastQuery> PhysicsDebugger::GetQuery(int pIndex) const {
  if (queries.empty()) return {};
  const int64_t size = static_cast<int64_t>(queries.size());
  // After five calls on a ring of 4, queryPos is 1 and queryCount 4: index 0 gives -3, whose
  // remainder stays negative in C++, and adding 4 gives slot 1, the oldest.
  int64_t at = (static_cast<int64_t>(pIndex) + queryPos - queryCount) % size;
  if (at < 0) at += size;
  return queries[static_cast<size_t>(at)];
}

bool PhysicsDebugger::CapsuleCast(Vector3 pPoint1, Vector3 pPoint2, float pRadius,
                                  Vector3 pDirection, engine::Hit& pHitInfo, float pDistance,
                                  int pLayerMask) {
  return engine::Physics::CapsuleCast(pPoint1, pPoint2, pRadius, pDirection, pDistance, pHitInfo,
                                      pLayerMask);
}

std::vector<engine::Hit> PhysicsDebugger::CapsuleCastAll(Vector3 pPoint1, Vector3 pPoint2,
                                                         float pRadius, Vector3 pDirection,
                                                         float pDistance, int pLayerMask) {
  return engine::Physics::CapsuleCastAll(pPoint1, pPoint2, pRadius, pDirection, pDistance,
                                         pLayerMask);
}

void PhysicsDebugger::ClearQueries() {
  // The queries keep their recorded casts; only their parent and the ring's counters change.
  for (const auto& query : queries)
    if (query) _Park(*query);
  queryPos = queryCount = 0;
}

void PhysicsDebugger::DrawCapsuleGizmo(Vector3 point1, Vector3 point2, float radius,
                                       engine::Color color) {
  engine::DebugDraw::WireSphere(point1, radius, color);
  engine::DebugDraw::WireSphere(point2, radius, color);
  engine::DebugDraw::Line(point1, point2, color);
}

void PhysicsDebugger::TestCast() {
  engine::Log::Error("TEST not defined in code");
}

void PhysicsDebugger::Fields(engine::FieldVisitor& v) {
  v.Field("_maxQueryCount", _maxQueryCount);
  v.Field("enableHistory", enableHistory);
}
