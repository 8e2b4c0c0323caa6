#pragma once
// Copies of templates kept for reuse, one engine's worth. A copy given back ends
// as a destroyed one does (its behaviours disable and are destroyed, refs to it
// read absent) but its objects stay, inactive at the scene root; the next Take
// of the same template writes the template's values over them and activates
// them under new ids, so they wake, enable and start as a new copy would. Track
// pieces and one-shot effects, made and retired all the time, cost no
// allocation that way.
//
//   auto& pool = engine.Service<engine::InstancePool>();
//   SceneObject* model = pool.Take(*track.m_model, position, rotation);
//   ...
//   pool.Give(*track.m_model, *model);  // in place of engine.Destroy(*model)
//
// What survives in a recycled copy is only what its fields and wake do not set
// again: members a class fills after waking keep their last values.

#include <cstddef>
#include <vector>

#include "engine/content/Template.h"
#include "engine/core/Engine.h"

namespace engine {

class InstancePool : public EngineService {
 public:
  explicit InstancePool(Engine& engine) : engine_(engine) {}

  // A copy of the template's first tree, as Instantiate makes it: under the parent (or at the
  // scene root), the root at the world position and rotation when given. A kept copy is used
  // when there is one.
  SceneObject* Take(const Template& source, Transform* parent = nullptr);
  SceneObject* Take(const Template& source, const Vector3& position, const Quaternion& rotation,
                    Transform* parent = nullptr);

  // Ends the copy, keeping its objects for the template's next Take. A copy whose tree no
  // longer matches the template (objects added or removed under it) is destroyed instead.
  void Give(const Template& source, SceneObject& copy);

  // Keeps `count` copies of the template (kept ones count, new ones are made), so that as many
  // Takes allocate nothing. The new copies wake and end as any copy does;
  // a caller whose copies' wake must leave no trace (draws from the shared random stream) puts
  // back what it touches.
  void Warm(const Template& source, size_t count);

  // The copies kept for the template (for tests and diagnostics).
  size_t Kept(const Template& source) const;
  // The copies of the template the pool has made and not lost, kept or out (a caller that warms
  // once, on first use, asks this).
  size_t Made(const Template& source) const;

 private:
  struct Spares {
    Ref<Template> source;
    std::vector<Ref<SceneObject>> copies;  // copies a scene load destroyed read absent
    size_t made = 0;                       // copies made new; the list has room for all of them
  };
  Spares* Find(const Template& source);
  Spares& Entry(const Template& source);
  SceneObject* Make(const Template& source, const Vector3* position, const Quaternion* rotation,
                    Transform* parent);

  Engine& engine_;
  std::vector<Spares> spares_;
};

}  // namespace engine
