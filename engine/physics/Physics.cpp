/*
 * Sweeps a capsule through the scene and gathers the colliders it touches. Cast normalises the
 * direction, asks PhysicsService for the colliders on the mask, rejects far ones by bounds and
 * passes the rest to CastSphere or CastBox. Those fill in point, normal and distance, while Cast
 * adds the collider and sorts. The service's list is the state that lasts between casts, and it is
 * pruned of destroyed colliders on each query.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

// Double precision for the sweep arithmetic.
struct D3 {
  double x = 0, y = 0, z = 0;
  D3() = default;
  D3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  explicit D3(Vector3 v) : x(v.x), y(v.y), z(v.z) {}
  Vector3 F() const { return {float(x), float(y), float(z)}; }
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};
D3 operator+(D3 a, D3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
D3 operator-(D3 a, D3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 operator-(D3 a) {
  return {-a.x, -a.y, -a.z};
}
D3 operator*(D3 a, double s) {
  return {a.x * s, a.y * s, a.z * s};
}
double Dot(D3 a, D3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
double Length(D3 a) {
  return std::sqrt(Dot(a, a));
}
// Unit vector, or fallback when too short to have a direction.
D3 Unit(D3 a, D3 fallback) {
  const double l = Length(a);
  return l > 1e-9 ? a * (1.0 / l) : fallback;
}

// One query in world space, shared by both shape tests. The ray formulas below drop the squared
// length of dir, so it must be a unit vector.
struct Sweep {
  D3 a, b;  // the capsule's segment at the start
  double radius;
  D3 dir;  // unit
  double maxDistance;
};

D3 ClosestOnSegment(D3 a, D3 b, D3 p) {
  const D3 ab = b - a;
  const double len2 = Dot(ab, ab);
  // A segment of zero length yields its start point, so a capsule whose two points coincide is
  // swept as a sphere.
  const double s = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
  return a + ab * s;
}

// First t >= 0 where the ray enters the sphere; < 0 when it does not.
double RayIntoSphere(D3 origin, D3 dir, D3 center, double radius) {
  const D3 oc = origin - center;
  const double b = Dot(oc, dir);
  const double c = Dot(oc, oc) - radius * radius;
  // With a unit dir the entry is the smaller root of t * t + 2 * b * t + c = 0. From (0, 0, -5)
  // along z into a unit sphere at the origin, b = -5, c = 24, h = 1 and t = 4. An origin inside
  // gives a negative root and so counts as no entry.
  const double h = b * b - c;
  if (h < 0) return -1;
  const double t = -b - std::sqrt(h);
  return t >= 0 ? t : -1;
}

// First t >= 0 where the ray enters the capsule (a-b, radius), for an origin
// outside it; < 0 when it does not.
double RayIntoCapsule(D3 origin, D3 dir, D3 a, D3 b, double radius) {
  double best = -1;
  // Keeps the smallest non-negative t, so the -1 of a miss never wins.
  auto take = [&best](double t) {
    if (t >= 0 && (best < 0 || t < best)) best = t;
  };
  // The side of the cylinder, then the two end spheres.
  const D3 ba = b - a, oa = origin - a;
  const double baba = Dot(ba, ba), bard = Dot(ba, dir), baoa = Dot(ba, oa);
  const double k2 = baba - bard * bard;
  // k2 falls to zero when the ray runs along the capsule's axis. It then meets an end sphere
  // first, so the side can be skipped, along with a division by almost nothing.
  if (baba > 0 && k2 > 1e-12 * baba) {
    const double k1 = baba * Dot(oa, dir) - baoa * bard;
    const double k0 = baba * Dot(oa, oa) - baoa * baoa - radius * radius * baba;
    const double h = k1 * k1 - k2 * k0;
    if (h >= 0) {
      const double t = (-k1 - std::sqrt(h)) / k2;
      // y is the place along the axis scaled by baba: 0 at a, baba at b. Outside that range the
      // ray met the endless cylinder beyond the capsule's side.
      const double y = baoa + t * bard;
      if (y > 0 && y < baba) take(t);
    }
  }
  take(RayIntoSphere(origin, dir, a, radius));
  take(RayIntoSphere(origin, dir, b, radius));
  return best;
}

bool CastSphere(const Sweep& s, const SphereCollider& sphere, Hit& hit) {
  const D3 c(sphere.WorldCenter());
  const double r = sphere.WorldRadius();
  const double reach = s.radius + r;
  double t = 0;
  if (Length(ClosestOnSegment(s.a, s.b, c) - c) > reach) {
    // Moving the capsule along dir is moving the sphere's centre against it
    // into a capsule of both radii.
    t = RayIntoCapsule(c, -s.dir, s.a, s.b, reach);
    if (t < 0 || t > s.maxDistance) return false;
  }
  const D3 q = ClosestOnSegment(s.a + s.dir * t, s.b + s.dir * t, c);
  // When the sphere's centre lies on the segment there is no direction between them, so the normal
  // faces back along the sweep.
  const D3 n = Unit(q - c, -s.dir);
  hit.point = (c + n * r).F();
  hit.normal = n.F();
  hit.distance = float(t);
  return true;
}

// Minimises a convex function on [lo, hi] by golden-section search.
template <class F>
double MinimiseConvex(F&& f, double lo, double hi, int iterations) {
  // Each pass keeps about 0.618 of the interval and reuses one of the two probes, so it costs one
  // call of f. Fifty passes shrink the interval to about 4e-11 of its first length.
  constexpr double kGolden = 0.6180339887498949;
  double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
  double f1 = f(x1), f2 = f(x2);
  for (int i = 0; i < iterations; ++i) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kGolden * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kGolden * (hi - lo);
      f2 = f(x2);
    }
  }
  return (lo + hi) * 0.5;
}

bool CastBox(const Sweep& s, const BoxCollider& collider, Hit& hit) {
  const OrientedBox box = collider.WorldBox();
  const D3 center(box.center);
  const D3 axes[3] = {D3(box.axes[0]), D3(box.axes[1]), D3(box.axes[2])};
  const D3 half(box.halfSize);
  // Everything in the box's frame, where it spans [-half, half].
  auto local = [&](D3 p) {
    // Dot products with the unit axes undo the box's rotation; world() below turns results back.
    const D3 d = p - center;
    return D3(Dot(d, axes[0]), Dot(d, axes[1]), Dot(d, axes[2]));
  };
  const D3 a = local(s.a), ab = local(s.b) - a;
  const D3 dir(Dot(s.dir, axes[0]), Dot(s.dir, axes[1]), Dot(s.dir, axes[2]));
  auto clampToBox = [&](D3 p) {
    for (int i = 0; i < 3; ++i) p[i] = std::clamp(p[i], -half[i], half[i]);
    return p;
  };
  auto pointAt = [&](double u, double t) { return a + ab * u + dir * t; };
  auto gap = [&](double u, double t) {
    const D3 p = pointAt(u, t);
    return Length(p - clampToBox(p));
  };
  // Distance from the moving segment to the box, less the radius.
  auto segmentAt = [&](double t) {
    // One clearance costs 53 gap evaluations: two first probes, fifty passes and the final one.
    // The searches over t repeat that for each probe, so the iteration counts multiply.
    return MinimiseConvex([&](double u) { return gap(u, t); }, 0.0, 1.0, 50);
  };
  auto clearance = [&](double t) { return gap(segmentAt(t), t) - s.radius; };

  double t = 0;
  if (clearance(0) > 0) {
    // Past this the capsule only moves away.
    const double reach = std::max(Length(a), Length(a + ab)) + Length(half) + s.radius + 1;
    // An endless maxDistance becomes finite here, which the interval search needs.
    const double end = std::min(s.maxDistance, reach);
    const double nearest = MinimiseConvex(clearance, 0.0, end, 60);
    if (clearance(nearest) > 0) return false;
    // lo stays clear of the box and hi stays touching. Clearance is convex, so it crosses zero
    // once between the start and its minimum. Halving 100 units down to 1e-7 takes 30 passes.
    double lo = 0, hi = nearest;
    for (int i = 0; i < 60 && hi - lo > 1e-7; ++i) {
      const double mid = (lo + hi) * 0.5;
      (clearance(mid) > 0 ? lo : hi) = mid;
    }
    t = hi;
  }
  const D3 p = pointAt(segmentAt(t), t);
  const D3 q = clampToBox(p);
  // If the segment itself enters the box, p and q coincide and the normal falls back to the
  // reverse of the sweep.
  const D3 n = Unit(p - q, -dir);
  auto world = [&](D3 v) { return axes[0] * v.x + axes[1] * v.y + axes[2] * v.z; };
  hit.point = (center + world(q)).F();
  hit.normal = world(n).F();
  hit.distance = float(t);
  return true;
}

// Answers every hit, or only the nearest.
std::vector<Hit> Cast(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                      float maxDistance, int32_t layerMask, bool nearestOnly) {
  std::vector<Hit> hits;
  const D3 dir = Unit(D3(direction), D3());
  // A NaN direction ends here too: it fails the length test in Unit and gets the zero fallback.
  if (Length(dir) == 0 || std::isnan(maxDistance)) {
    Log::Warning("A capsule cast needs a direction and a distance");
    return hits;
  }
  if (maxDistance < 0) return hits;
  // A negative or NaN radius becomes 0, which sweeps the bare segment.
  const Sweep sweep{D3(point1), D3(point2), radius > 0 ? double(radius) : 0.0, dir,
                    double(maxDistance)};

  // The swept capsule's box, for a quick rejection of far colliders.
  Bounds swept = Bounds::Empty();
  // An endless sweep skips the bounds test, since infinity times a zero component of dir would put
  // NaN in the box.
  const bool bounded = std::isfinite(maxDistance);
  for (Vector3 p : {point1, point2}) {
    swept.Encapsulate(p);
    if (bounded) swept.Encapsulate(p + dir.F() * maxDistance);
  }
  // The extra 1e-3 keeps float rounding from rejecting a collider that is barely touched.
  swept.Expand(2 * sweep.radius + 1e-3f);

  for (Collider* collider : Engine::Current().Service<PhysicsService>().Candidates(layerMask)) {
    const Bounds bounds = collider->WorldBounds();
    if (bounded && !swept.Intersects(bounds)) continue;
    Hit hit;
    bool touched = false;
    if (auto* sphere = dynamic_cast<SphereCollider*>(collider))
      touched = CastSphere(sweep, *sphere, hit);
    else if (auto* box = dynamic_cast<BoxCollider*>(collider))
      touched = CastBox(sweep, *box, hit);
    if (!touched) continue;
    hit.collider = collider;
    hits.push_back(hit);
  }
  // Stable, so colliders at equal distance, such as several overlapping at 0, keep the order in
  // which they were added.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const Hit& x, const Hit& y) { return x.distance < y.distance; });
  // The nearest is known only after the candidates have been tested, so asking for one hit saves
  // no casting.
  if (nearestOnly && hits.size() > 1) hits.resize(1);
  return hits;
}

}  // namespace

bool Physics::CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                          float maxDistance, Hit& hit, int32_t layerMask) {
  std::vector<Hit> hits = Cast(point1, point2, radius, direction, maxDistance, layerMask, true);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

std::vector<Hit> Physics::CapsuleCastAll(Vector3 point1, Vector3 point2, float radius,
                                         Vector3 direction, float maxDistance, int32_t layerMask) {
  return Cast(point1, point2, radius, direction, maxDistance, layerMask, false);
}

void PhysicsService::Add(Collider& collider) {
  // Duplicates are not filtered: a collider added twice would be reported twice.
  colliders_.emplace_back(collider);
}

std::vector<Collider*> PhysicsService::Candidates(int32_t layerMask) {
  // Dead references must go first, because the loop below uses the pointers without a null test.
  std::erase_if(colliders_, [](const Ref<Collider>& c) { return !c; });
  std::vector<Collider*> out;
  for (auto& ref : colliders_) {
    Collider* c = ref.Get();
    const int layer = c->Owner().Layer();
    // The range test comes before the shift, which is undefined for 32 or more. A mask of 5 admits
    // layers 0 and 2, and -1 admits 0 to 31.
    const bool onMask = layer >= 0 && layer < 32 && (uint32_t(layerMask) >> layer) & 1u;
    if (c->IsActiveAndEnabled() && onMask) out.push_back(c);
  }
  return out;
}

}  // namespace engine
