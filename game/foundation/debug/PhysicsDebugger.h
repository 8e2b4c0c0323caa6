#pragma once
// A ring of capsule-cast queries for looking at casts after the fact, parked
// under two child objects: "Active Queries" for the ones handed out and
// "Inactive Queries" (switched off) for the rest. Its own casts go straight to
// the physics.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/physics/Physics.h"
#include "game/foundation/debug/CapsuleCastQuery.h"

class PhysicsDebugger : public engine::Behaviour {
 public:
  // The name a new query object has until it is handed out.
  static constexpr const char* NEW_QUERY_NAME = "CapsuleCastQuery";

  // Read by nothing.
  bool enableHistory = true;

  int maxQueryCount() const { return _maxQueryCount; }

  void Awake() override;

  // Resizes the ring, keeping the queries below both sizes and destroying the surplus; 0 or
  // less makes an empty ring. Every query is parked and the ring starts over.
  void SetMaxQueries(int pQueries);
  // The pIndex-th query held, the oldest first (0) and the newest last (count - 1); none on an
  // empty ring.
  engine::Ref<CapsuleCastQuery> GetQuery(int pIndex) const;

  bool CapsuleCast(engine::Vector3 pPoint1, engine::Vector3 pPoint2, float pRadius,
                   engine::Vector3 pDirection, engine::Hit& pHitInfo, float pDistance,
                   int pLayerMask);
  std::vector<engine::Hit> CapsuleCastAll(engine::Vector3 pPoint1, engine::Vector3 pPoint2,
                                          float pRadius, engine::Vector3 pDirection,
                                          float pDistance, int pLayerMask);
  // Parks every query; the ring starts over.
  void ClearQueries();

  // A wire sphere of radius around each point and a line between them.
  static void DrawCapsuleGizmo(engine::Vector3 point1, engine::Vector3 point2, float radius,
                               engine::Color color = engine::Color::White());
  void TestCast();

  void Fields(engine::FieldVisitor& v) override;

 private:
  friend struct PhysicsDebuggerProbe;

  // The next query of the ring, moved under "Active Queries" and named "Query <frame>"; the
  // oldest is reused once the ring is full. None on an empty ring.
  engine::Ref<CapsuleCastQuery> GetNextQuery();
  void _Park(CapsuleCastQuery& query);

  engine::Ref<engine::Transform> _transform;
  engine::Ref<engine::Transform> activeQueries;
  engine::Ref<engine::Transform> inactiveQueries;
  int queryPos = 0;
  int queryCount = 0;
  int _maxQueryCount = 4;
  std::vector<engine::Ref<CapsuleCastQuery>> queries;
};
