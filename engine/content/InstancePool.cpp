#include "engine/content/InstancePool.h"

#include <algorithm>

namespace engine {

InstancePool::Spares* InstancePool::Find(const Template& source) {
  for (Spares& s : spares_)
    if (s.source.Is(&source)) return &s;
  return nullptr;
}

size_t InstancePool::Kept(const Template& source) const {
  const auto it = std::find_if(spares_.begin(), spares_.end(),
                               [&](const Spares& s) { return s.source.Is(&source); });
  if (it == spares_.end()) return 0;
  return size_t(std::count_if(it->copies.begin(), it->copies.end(),
                              [](const Ref<SceneObject>& c) { return bool(c); }));
}

SceneObject* InstancePool::Take(const Template& source, Transform* parent) {
  return Make(source, nullptr, nullptr, parent);
}

SceneObject* InstancePool::Take(const Template& source, const Vector3& position,
                                const Quaternion& rotation, Transform* parent) {
  return Make(source, &position, &rotation, parent);
}

SceneObject* InstancePool::Make(const Template& source, const Vector3* position,
                                const Quaternion* rotation, Transform* parent) {
  if (Spares* spares = Find(source)) {
    while (!spares->copies.empty()) {
      SceneObject* copy = spares->copies.back().Get();
      spares->copies.pop_back();
      if (!copy) continue;
      Transform& t = copy->GetTransform();
      t.SetParent(parent, false);
      if (!content::Reapply(source, *copy)) {
        engine_.Destroy(*copy);
        continue;
      }
      if (position) t.SetPosition(*position);
      if (rotation) t.SetRotation(*rotation);
      copy->SetActive(source.objects.front().active);
      return copy;
    }
  }
  if (position && rotation) return Instantiate(source, *position, *rotation, parent);
  return Instantiate(source, parent);
}

void InstancePool::Give(const Template& source, SceneObject& copy) {
  if (!copy.Alive()) return;
  Spares* spares = Find(source);
  // Given twice: it is kept once.
  if (spares && std::any_of(spares->copies.begin(), spares->copies.end(),
                            [&](const Ref<SceneObject>& c) { return c.Is(&copy); }))
    return;
  if (!content::Matches(source, copy)) {
    engine_.Destroy(copy);
    return;
  }
  engine_.Recycle(copy);
  spares = Find(source);  // its OnDestroy steps may have given copies back too
  if (!spares) {
    // A template destroyed since leaves its entry behind: take it over.
    auto stale =
        std::find_if(spares_.begin(), spares_.end(), [](const Spares& s) { return !s.source; });
    spares = stale != spares_.end() ? &*stale : &spares_.emplace_back();
    spares->source = Ref<Template>(const_cast<Template&>(source));
    for (const Ref<SceneObject>& c : spares->copies)
      if (c) engine_.Destroy(*c);
    spares->copies.clear();
  }
  spares->copies.emplace_back(copy);
}

}  // namespace engine
