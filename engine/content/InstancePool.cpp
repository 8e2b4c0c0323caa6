/*
 * Hands out copies of templates and takes them back for reuse, with one entry per template holding
 * the spare copies and a count of those made. Taking tries the spares from the back of the list
 * and instantiates only when none can be used. Giving back checks the copy against the template,
 * recycles it and lists it again. The lists hold refs, so a copy destroyed elsewhere stays listed
 * as an absent ref until a later take drops it.
 */
#include "engine/content/InstancePool.h"

#include <algorithm>

namespace engine {

InstancePool::Spares* InstancePool::Find(const Template& source) {
  for (Spares& s : spares_)
    if (s.source.Is(&source)) return &s;
  return nullptr;
}

// The template's entry, made (or taken over from a template destroyed since) when it has none.
InstancePool::Spares& InstancePool::Entry(const Template& source) {
  if (Spares* spares = Find(source)) return *spares;
  auto stale =
      std::find_if(spares_.begin(), spares_.end(), [](const Spares& s) { return !s.source; });
  Spares& spares = stale != spares_.end() ? *stale : spares_.emplace_back();
  spares.source = Ref<Template>(const_cast<Template&>(source));
  // Copies left in a taken-over entry were made from the destroyed template, so they cannot serve
  // the new one.
  for (const Ref<SceneObject>& c : spares.copies)
    if (c) engine_.Destroy(*c);
  spares.copies.clear();
  spares.made = 0;
  return spares;
}

size_t InstancePool::Kept(const Template& source) const {
  const auto it = std::find_if(spares_.begin(), spares_.end(),
                               [&](const Spares& s) { return s.source.Is(&source); });
  if (it == spares_.end()) return 0;
  return size_t(std::count_if(it->copies.begin(), it->copies.end(),
                              [](const Ref<SceneObject>& c) { return bool(c); }));
}

size_t InstancePool::Made(const Template& source) const {
  const auto it = std::find_if(spares_.begin(), spares_.end(),
                               [&](const Spares& s) { return s.source.Is(&source); });
  if (it == spares_.end()) return 0;
  const auto lost = size_t(std::count_if(it->copies.begin(), it->copies.end(),
                                         [](const Ref<SceneObject>& c) { return !c; }));
  // Absent refs still count in made until Make pops them: 5 made with 2 absent gives 3. The min
  // keeps the unsigned subtraction from wrapping.
  return it->made - std::min(lost, it->made);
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
      if (!copy) {
        --spares->made;  // gone with a scene load: it will not come back
        continue;
      }
      Transform& t = copy->GetTransform();
      t.SetParent(parent, false);
      if (!content::Reapply(source, *copy)) {
        --spares->made;
        engine_.Destroy(*copy);
        continue;
      }
      // Placed after the parent and the template's values are set, since both would change where
      // the root ends up.
      if (position) t.SetPosition(*position);
      if (rotation) t.SetRotation(*rotation);
      // Activation comes last, so behaviours wake with their values and place already set.
      copy->SetActive(source.objects.front().active);
      return copy;
    }
  }
  // A new copy: the list gets its room now, so that giving copies back never grows it.
  Spares& spares = Entry(source);
  if (spares.copies.capacity() < ++spares.made)
    spares.copies.reserve(std::max(spares.made, 2 * spares.copies.capacity()));
  if (position && rotation) return Instantiate(source, *position, *rotation, parent);
  return Instantiate(source, parent);
}

// All copies are taken before one is given back, otherwise each Take would return the same copy.
// With 2 kept and a count of 5, two are reused and three are made.
void InstancePool::Warm(const Template& source, size_t count) {
  if (Kept(source) >= count) return;
  std::vector<SceneObject*> taken;
  taken.reserve(count);
  while (taken.size() < count)
    if (SceneObject* copy = Take(source))
      taken.push_back(copy);
    else
      break;
  for (SceneObject* copy : taken) Give(source, *copy);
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
  // The spares pointer must not be used after this call: OnDestroy steps may add entries to
  // spares_ and move them, so the entry is looked up again.
  engine_.Recycle(copy);
  // Its OnDestroy steps may have given copies back too.
  Spares& entry = Entry(source);
  entry.made = std::max(entry.made, entry.copies.size() + 1);  // a copy the pool did not make
  entry.copies.emplace_back(copy);
}

}  // namespace engine
