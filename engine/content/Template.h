#pragma once
// A tree of objects held as data: what a scene or template file holds, or a
// capture of a live tree. Instancing makes live objects from it; references
// inside the tree point at the new copies, references out of it are kept.

#include <string>
#include <variant>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/ClassRegistry.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

class SceneObject;
class Transform;
class Template;

namespace content {

// A reference to an object of the same tree: an object, its transform, or one
// of its components (by index).
struct LocalRef {
  static constexpr int kObject = -1;
  static constexpr int kTransform = -2;
  int object = -1;
  int component = kObject;
};

// The start of an array or record: arrays carry their element count.
struct Count {
  size_t n = 0;
};

using Value =
    std::variant<std::monostate, bool, int64_t, double, float, std::string, Vector2, Vector3,
                 Vector4, Quaternion, Color, Rect, AnimationCurve, LocalRef, Ref<Object>, Count>;

// An object reference is a LocalRef (inside the tree), a Ref<Object> (outside
// it, assets included) or monostate (none).
struct ComponentData {
  const ClassInfo* type = nullptr;
  bool enabled = true;        // a behaviour's enabled flag
  std::vector<Value> values;  // in the order the class visits its fields
};

struct ObjectData {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  bool hidden = false;
  int parent = -1;  // index of the parent in the tree, -1 for the root(s)
  Vector3 position = Vector3::Zero();
  Quaternion rotation = Quaternion::Identity();
  Vector3 scale = Vector3::One();
  std::vector<ComponentData> components;
};

// Makes live copies of every root of the template (a scene file has several);
// answers the first.
SceneObject* InstantiateRoots(const Template& source, Transform* parent);

// Writes captured values into an object's fields (local references read as none).
void ApplyValues(const std::vector<Value>& values, Object& target);

// Writes the values of the template's first tree over a live tree of the same shape (an
// earlier copy, recycled): names, tags, layers, local placements, the activity of every object
// below the root, the enabled flags and every field, local references pointing into the live
// tree. The root's activity is left alone: the tree is meant to be inactive, so that nothing
// wakes or enables while it is written. Answers false, changing nothing, when the live
// tree's objects, their order or their components' classes differ from the template's.
bool Reapply(const Template& source, SceneObject& root);
// Whether Reapply would take the live tree.
bool Matches(const Template& source, SceneObject& root);

}  // namespace content

class Template : public Asset {
 public:
  // Objects in pre-order: a parent always comes before its children.
  std::vector<content::ObjectData> objects;

  // The live tree under (and including) root, as data.
  static std::unique_ptr<Template> Capture(SceneObject& root);
};

// Makes live copies of a template's roots under the parent (or at the scene
// root); the first root is placed at position and rotation when given. The
// copies wake, as newly activated objects do, before the call returns.
// Answers the first root.
SceneObject* Instantiate(const Template& source, Transform* parent = nullptr);
SceneObject* Instantiate(const Template& source, const Vector3& position,
                         const Quaternion& rotation, Transform* parent = nullptr);
// A copy of a live tree.
SceneObject* Instantiate(SceneObject& original, Transform* parent = nullptr);

}  // namespace engine
