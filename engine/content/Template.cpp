/*
 * Turns a live tree of scene objects into data and back again. Capture numbers the tree in
 * pre-order and stores each component's fields as a flat list of values; Make builds new objects
 * from such data, and Reapply writes it over an existing tree of the same shape. Field values have
 * no names, so capturing and applying rely on a class visiting its fields in the same order both
 * times. Pointers inside the tree travel as index pairs, which Resolve turns into the matching
 * live object through a Made table that has to be complete before fields are written.
 */
#include "engine/content/Template.h"

#include <unordered_map>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

using content::Count;
using content::LocalRef;

// Reads a live component's fields into values.
class CaptureVisitor final : public FieldVisitor {
 public:
  // Holds both arguments by reference, so the value list and the map must outlive the visitor. The
  // map has to cover the whole tree already, or a pointer to a later object would be taken for one
  // outside it.
  CaptureVisitor(std::vector<content::Value>& out,
                 const std::unordered_map<const Object*, LocalRef>& local)
      : out_(out), local_(local) {}

  void Value(std::string_view, bool& v) override { out_.emplace_back(v); }
  void Value(std::string_view, int64_t& v) override { out_.emplace_back(v); }
  void Value(std::string_view, double& v) override { out_.emplace_back(v); }
  void Value(std::string_view, float& v) override { out_.emplace_back(v); }
  void Value(std::string_view, std::string& v) override { out_.emplace_back(v); }
  void Value(std::string_view, Vector2& v) override { out_.emplace_back(v); }
  void Value(std::string_view, Vector3& v) override { out_.emplace_back(v); }
  void Value(std::string_view, Vector4& v) override { out_.emplace_back(v); }
  void Value(std::string_view, Quaternion& v) override { out_.emplace_back(v); }
  void Value(std::string_view, Color& v) override { out_.emplace_back(v); }
  void Value(std::string_view, Rect& v) override { out_.emplace_back(v); }
  void Value(std::string_view, AnimationCurve& v) override { out_.emplace_back(v); }
  void EnumValue(std::string_view, int64_t& v, const EnumInfo&) override { out_.emplace_back(v); }
  // Stores one value per reference even when it is null, because ApplyVisitor counts positions and
  // a skipped entry would shift every later field.
  void Reference(std::string_view, const RefField& ref) override {
    Object* target = ref.Get();
    if (!target) {
      out_.emplace_back(std::monostate{});
    } else if (auto it = local_.find(target); it != local_.end()) {
      out_.emplace_back(it->second);
    } else {
      out_.emplace_back(Ref<Object>(target));
    }
  }
  void BeginRecord(std::string_view) override {}
  void EndRecord() override {}
  // Records the element count ahead of the elements. An array of three numbers becomes Count{3}
  // followed by three values.
  size_t BeginArray(std::string_view, size_t size) override {
    out_.emplace_back(Count{size});
    return size;
  }
  void EndArray() override {}

 private:
  std::vector<content::Value>& out_;
  const std::unordered_map<const Object*, LocalRef>& local_;
};

// Writes values into a new component's fields, pointing local references at
// the copies.
class ApplyVisitor final : public FieldVisitor {
 public:
  using Resolver = Object* (*)(const LocalRef&, const void* context);
  // The resolver is a plain function pointer with an untyped context, so the visitor needs no
  // knowledge of how the live objects are kept. The values and the context must outlive it.
  ApplyVisitor(const std::vector<content::Value>& in, Resolver resolve, const void* context)
      : in_(in), resolve_(resolve), context_(context) {}

  void Value(std::string_view, bool& v) override { Take(v); }
  void Value(std::string_view, int64_t& v) override { Take(v); }
  void Value(std::string_view, double& v) override { Take(v); }
  void Value(std::string_view, float& v) override { Take(v); }
  void Value(std::string_view, std::string& v) override { Take(v); }
  void Value(std::string_view, Vector2& v) override { Take(v); }
  void Value(std::string_view, Vector3& v) override { Take(v); }
  void Value(std::string_view, Vector4& v) override { Take(v); }
  void Value(std::string_view, Quaternion& v) override { Take(v); }
  void Value(std::string_view, Color& v) override { Take(v); }
  void Value(std::string_view, Rect& v) override { Take(v); }
  void Value(std::string_view, AnimationCurve& v) override { Take(v); }
  void EnumValue(std::string_view, int64_t& v, const EnumInfo&) override { Take(v); }
  void Reference(std::string_view, const RefField& ref) override {
    if (pos_ >= in_.size()) return;
    const content::Value& v = in_[pos_++];
    // A local reference whose target could not be made resolves to null. Any value that is not a
    // reference also clears the field, and its position is used up all the same.
    if (const auto* local = std::get_if<LocalRef>(&v))
      ref.Set(resolve_(*local, context_));
    else if (const auto* outside = std::get_if<Ref<Object>>(&v))
      ref.Set(outside->Get());
    else
      ref.Set(nullptr);
  }
  void BeginRecord(std::string_view) override {}
  void EndRecord() override {}
  size_t BeginArray(std::string_view, size_t size) override {
    // The count is consumed only when one is really there. Otherwise the array keeps its current
    // size and the value stays in place for the next field.
    if (pos_ < in_.size())
      if (const auto* count = std::get_if<Count>(&in_[pos_])) {
        ++pos_;
        return count->n;
      }
    return size;
  }
  void EndArray() override {}

 private:
  template <class T>
  void Take(T& v) {
    // When the list runs out, the remaining fields keep what they hold. A value of another type is
    // skipped but still counted: an int64_t stored where a double is now visited leaves that
    // double unchanged, and the field after it still reads its own value.
    if (pos_ >= in_.size()) return;
    if (const auto* p = std::get_if<T>(&in_[pos_])) v = *p;
    ++pos_;
  }

  const std::vector<content::Value>& in_;
  size_t pos_ = 0;
  Resolver resolve_;
  const void* context_;
};

// Live objects by template index. components[i][j] belongs to source.objects[i].components[j],
// with null for a component that could not be made, so that the indexes in a LocalRef stay valid.
// After Match, components may be longer than objects.
struct Made {
  std::vector<SceneObject*> objects;
  std::vector<std::vector<Component*>> components;
};

// Checks the object index before anything else, then handles the two negative component codes, and
// treats what is left as an index. {2, 0} gives the first component of object 2, {2, -2} its
// transform; an index out of range gives null.
Object* Resolve(const LocalRef& ref, const void* context) {
  const Made& made = *static_cast<const Made*>(context);
  if (ref.object < 0 || size_t(ref.object) >= made.objects.size()) return nullptr;
  SceneObject* o = made.objects[size_t(ref.object)];
  if (ref.component == LocalRef::kObject) return o;
  if (ref.component == LocalRef::kTransform) return &o->GetTransform();
  const auto& list = made.components[size_t(ref.object)];
  return ref.component >= 0 && size_t(ref.component) < list.size() ? list[size_t(ref.component)]
                                                                   : nullptr;
}

// Works in two passes, first all objects and components, then all fields. Position and rotation
// may each be null, and apply to the first object alone.
SceneObject* Make(const Template& source, Transform* parent, const Vector3* position,
                  const Quaternion* rotation, bool allRoots) {
  Engine& engine = Engine::Current();
  // A template copies its first tree; a scene makes all of its roots.
  size_t count = source.objects.size();
  if (!allRoots)
    for (size_t i = 1; i < count; ++i)
      if (source.objects[i].parent < 0) count = i;
  // Lowering count inside the loop above also ends it. With parents -1, 0, 1, -1, 3 the second
  // root is at index 3, so count becomes 3 and the last two objects are left out.
  Made made;
  made.objects.resize(count);
  made.components.resize(count);
  // Waking is held back until both passes are done, so that woken behaviours find their fields and
  // references filled in. Each Begin needs the matching End below.
  engine.BeginDeferredWake();
  for (size_t i = 0; i < count; ++i) {
    const content::ObjectData& d = source.objects[i];
    // Relies on pre-order: a parent's index is lower than its child's, so its entry in made is
    // already set. Roots go under the caller's parent, which may be null.
    Transform* under = d.parent >= 0 ? &made.objects[size_t(d.parent)]->GetTransform() : parent;
    SceneObject& o = engine.CreateObject(d.name, under, d.active);
    o.SetTag(d.tag);
    o.SetLayer(d.layer);
    o.SetHiddenFromHierarchy(d.hidden);
    Transform& t = o.GetTransform();
    t.SetLocalPosition(d.position);
    t.SetLocalRotation(d.rotation);
    t.SetLocalScale(d.scale);
    // Comes after the local placement, which it replaces. The scale still comes from the template.
    if (i == 0 && position) t.SetPosition(*position);
    if (i == 0 && rotation) t.SetRotation(*rotation);
    made.objects[i] = &o;
    for (const content::ComponentData& c : d.components) {
      // A class that is unknown or has no factory yields null, and the null is still pushed below
      // to keep later component indexes in step.
      Component* added = c.type && c.type->makeComponent
                             ? &o.AddComponent(c.type->makeComponent(), c.type->phases)
                             : nullptr;
      // A new behaviour starts enabled, so only the disabled case needs a call.
      if (Behaviour* b = added ? AsBehaviour(*added) : nullptr; b && !c.enabled)
        b->SetEnabled(false);
      made.components[i].push_back(added);
    }
  }
  // A field may refer to an object further down the tree, so no field is written until every
  // object and component exists.
  for (size_t i = 0; i < count; ++i) {
    const auto& list = source.objects[i].components;
    for (size_t j = 0; j < list.size(); ++j) {
      Component* c = made.components[i][j];
      if (!c) continue;
      ApplyVisitor apply(list[j].values, &Resolve, &made);
      c->Fields(apply);
    }
  }
  engine.EndDeferredWake();
  // An empty template makes nothing and answers null.
  return made.objects.empty() ? nullptr : made.objects[0];
}

void CollectPreOrder(SceneObject& o, int parent, std::vector<std::pair<SceneObject*, int>>& out) {
  // The object's own index is taken before recursing, as its children record it as their parent. A
  // root with children A and C, where A has a child B, gives (root, -1), (A, 0), (B, 1), (C, 0).
  const int index = int(out.size());
  out.emplace_back(&o, parent);
  Transform& t = o.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) CollectPreOrder(t.Child(i).Owner(), index, out);
}

// The objects of a template's first tree.
size_t FirstTreeSize(const Template& source) {
  // Starts at 1 because object 0 is itself a root. The next root marks the end of the first tree,
  // the same cut Make uses when it is not making all roots.
  for (size_t i = 1; i < source.objects.size(); ++i)
    if (source.objects[i].parent < 0) return i;
  return source.objects.size();
}

// Lines the live tree up with the template's first tree in `made` (components the template
// names but could not make stay null, as in Make). False when they differ.
bool Match(const Template& source, SceneObject& root,
           std::vector<std::pair<SceneObject*, int>>& order, Made& made) {
  // An empty template gives 0 here and so matches no tree, since the live root itself counts as
  // one.
  const size_t count = FirstTreeSize(source);
  order.clear();
  CollectPreOrder(root, -1, order);
  if (order.size() != count) return false;
  made.objects.resize(count);
  // The lists past `count` stay with their room for the next, larger tree.
  if (made.components.size() < count) made.components.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const content::ObjectData& d = source.objects[i];
    SceneObject& o = *order[i].first;
    // With equal sizes and both lists in pre-order, equal parent indexes at every position mean
    // equal shapes.
    if (order[i].second != (i == 0 ? -1 : d.parent)) return false;
    made.objects[i] = &o;
    std::vector<Component*>& list = made.components[i];
    list.clear();
    // Counts live components separately from template entries, since unmakeable entries have no
    // live partner. Template entries A, unknown, B against live A, B give the list A, null, B and
    // leave live at 2.
    size_t live = 0;
    for (const content::ComponentData& c : d.components) {
      if (!c.type || !c.type->makeComponent) {
        list.push_back(nullptr);
        continue;
      }
      if (live >= o.ComponentCount()) return false;
      Component& component = o.ComponentAt(live++);
      // Compares the exact class, so a subclass of the expected one does not match. Field values
      // fit only the class they were captured from.
      if (typeid(component) != *c.type->type) return false;
      list.push_back(&component);
    }
    // A component added to the live object since it was made also counts as a difference.
    if (live != o.ComponentCount()) return false;
  }
  return true;
}

}  // namespace

SceneObject* content::InstantiateRoots(const Template& source, Transform* parent) {
  return Make(source, parent, nullptr, nullptr, true);
}

namespace {

// Kept between calls, so that making a recycled copy new allocates nothing. Nothing between
// filling and reading them calls back into code that could use them again.
std::vector<std::pair<SceneObject*, int>>& ScratchOrder() {
  static std::vector<std::pair<SceneObject*, int>> order;
  return order;
}
Made& ScratchMade() {
  static Made made;
  return made;
}

}  // namespace

// Fills the shared scratch tables but leaves the live tree as it was.
bool content::Matches(const Template& source, SceneObject& root) {
  return Match(source, root, ScratchOrder(), ScratchMade());
}

bool content::Reapply(const Template& source, SceneObject& root) {
  Made& made = ScratchMade();
  // The whole tree is checked before the first write, which is what keeps a refused tree
  // unchanged.
  if (!Match(source, root, ScratchOrder(), made)) return false;
  for (size_t i = 0; i < made.objects.size(); ++i) {
    const content::ObjectData& d = source.objects[i];
    SceneObject& o = *made.objects[i];
    if (o.Name() != d.name) o.SetName(d.name);
    if (o.Tag() != d.tag) o.SetTag(d.tag);
    o.SetLayer(d.layer);
    o.SetHiddenFromHierarchy(d.hidden);
    if (i > 0) o.SetActive(d.active);
    Transform& t = o.GetTransform();
    // The root's local placement is overwritten too, so a caller that wants the copy elsewhere
    // must place it after this call.
    t.SetLocalPosition(d.position);
    t.SetLocalRotation(d.rotation);
    t.SetLocalScale(d.scale);
    for (size_t j = 0; j < d.components.size(); ++j) {
      Component* c = made.components[i][j];
      if (!c) continue;
      // Sets the flag both ways, unlike Make, because a recycled behaviour may have been left
      // either enabled or disabled.
      if (auto* b = AsBehaviour(*c)) b->SetEnabled(d.components[j].enabled);
      // One pass is enough here: Match has already found every object, so references to later ones
      // resolve at once.
      ApplyVisitor apply(d.components[j].values, &Resolve, &made);
      c->Fields(apply);
    }
  }
  return true;
}

void content::ApplyValues(const std::vector<content::Value>& values, Object& target) {
  // There is no tree to point into, so the resolver answers null for every local reference, while
  // outside references are set as usual.
  ApplyVisitor apply(
      values, [](const LocalRef&, const void*) -> Object* { return nullptr; }, nullptr);
  target.Fields(apply);
}

std::unique_ptr<Template> Template::Capture(SceneObject& root) {
  std::vector<std::pair<SceneObject*, int>> order;
  CollectPreOrder(root, -1, order);
  // Every object, transform and component is entered before any field is read, so references can
  // point forward as well as back.
  std::unordered_map<const Object*, LocalRef> local;
  for (size_t i = 0; i < order.size(); ++i) {
    SceneObject& o = *order[i].first;
    local[&o] = {int(i), LocalRef::kObject};
    local[&o.GetTransform()] = {int(i), LocalRef::kTransform};
    for (size_t j = 0; j < o.ComponentCount(); ++j) local[&o.ComponentAt(j)] = {int(i), int(j)};
  }
  auto out = std::make_unique<Template>();
  out->SetName(root.Name());
  out->objects.resize(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    SceneObject& o = *order[i].first;
    content::ObjectData& d = out->objects[i];
    const Transform& t = o.GetTransform();
    d.name = o.Name();
    d.tag = o.Tag();
    d.layer = o.Layer();
    d.active = o.ActiveSelf();
    d.hidden = o.HiddenFromHierarchy();
    d.parent = order[i].second;
    d.position = t.LocalPosition();
    d.rotation = t.LocalRotation();
    d.scale = t.LocalScale();
    for (size_t j = 0; j < o.ComponentCount(); ++j) {
      Component& c = o.ComponentAt(j);
      // The entry is added before the class is looked up. An unregistered class thus leaves a
      // typeless placeholder, and the components after it keep the indexes already stored in the
      // map.
      content::ComponentData& cd = d.components.emplace_back();
      cd.type = ClassRegistry::Find(typeid(c));
      if (!cd.type) {
        Log::Error("Copy of " + root.Path() + ": " + std::string(c.ClassName()) + " on " +
                       o.Path() + " is not a registered class and is left out",
                   Ref<Object>(o));
        continue;
      }
      // Components that are not behaviours keep the default of true.
      if (auto* b = AsBehaviour(c)) cd.enabled = b->Enabled();
      CaptureVisitor capture(cd.values, local);
      c.Fields(capture);
    }
  }
  return out;
}

SceneObject* Instantiate(const Template& source, Transform* parent) {
  return Make(source, parent, nullptr, nullptr, false);
}

SceneObject* Instantiate(const Template& source, const Vector3& position,
                         const Quaternion& rotation, Transform* parent) {
  return Make(source, parent, &position, &rotation, false);
}

SceneObject* Instantiate(SceneObject& original, Transform* parent) {
  // The temporary template lives until this function returns, which covers all of Make's use of
  // it.
  auto copy = Template::Capture(original);
  // A copy keeps the original's place and name; only its parent differs.
  const Vector3 position = original.GetTransform().Position();
  // Captured placements are relative to the old parent, so the overall position and rotation are
  // passed as well. For an original at 1 under a plain parent at 10, the copy is placed at 11
  // rather than at 1 from its new parent.
  const Quaternion rotation = original.GetTransform().Rotation();
  return Make(*copy, parent, &position, &rotation, false);
}

}  // namespace engine
