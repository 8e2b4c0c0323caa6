#pragma once
// Component access, group copies and interface lookups over scene objects.

#include <map>
#include <typeindex>
#include <vector>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class SceneObjectExt {
 public:
  template <class T>
  static T& GetOrAddComponent(engine::SceneObject& go) {
    if (T* found = go.GetComponent<T>()) return *found;
    return go.AddComponent<T>();
  }

  template <class T>
  static bool TryGetComponent(engine::SceneObject& go, T*& comp) {
    comp = go.GetComponent<T>();
    return comp != nullptr;
  }

  // Copies the objects as one group: absent entries, repeated listings and
  // entries below another live entry are left out; the copies share the
  // originals' parent when all originals had the same one.
  static std::vector<engine::Ref<engine::SceneObject>> Duplicate(
      const std::vector<engine::Ref<engine::SceneObject>>& sourceObjs);

  // An authoring command; nothing in the game.
  static void DuplicateSelected() {}
};

class SceneObject_GetInterfacesInChildren {
 public:
  // The registered component classes that implement the interface, in the
  // registry's order (by class name), worked out once per interface.
  template <class T>
  static const std::vector<const engine::ClassInfo*>& GetOrBuildTypes() {
    return GetOrBuildTypes(typeid(T), [](const engine::Component& c) {
      return dynamic_cast<const T*>(&c) != nullptr;
    });
  }

  // The first live implementation on source or its nearest ancestor.
  template <class T>
  static T* GetInterfaceInParent(engine::Ref<engine::Transform> source) {
    if (!source) return nullptr;
    const auto& types = GetOrBuildTypes<T>();
    for (engine::Transform* level = source.Get(); level; level = level->Parent()) {
      for (const engine::ClassInfo* type : types)
        for (size_t i = 0; i < level->Owner().ComponentCount(); ++i) {
          engine::Component& c = level->Owner().ComponentAt(i);
          if (c.Alive() && typeid(c) == *type->type) return dynamic_cast<T*>(&c);
        }
    }
    return nullptr;
  }

  // Every implementation on source and its descendants, grouped by class in
  // the registry's order, depth first within a group.
  template <class T>
  static std::vector<T*> GetInterfacesInChildren(engine::Ref<engine::SceneObject> source,
                                                 bool includeInactive) {
    std::vector<T*> result;
    if (!source) return result;
    std::vector<engine::Component*> all;
    source->GetComponentsInChildren(all, includeInactive);
    for (const engine::ClassInfo* type : GetOrBuildTypes<T>())
      for (engine::Component* c : all)
        if (typeid(*c) == *type->type) result.push_back(dynamic_cast<T*>(c));
    return result;
  }

 private:
  using Implements = bool (*)(const engine::Component&);
  static const std::vector<const engine::ClassInfo*>& GetOrBuildTypes(const std::type_info& type,
                                                                      Implements implements);

  // Filled on first use of each interface, for the life of the process (it
  // holds only the process-wide class list).
  inline static std::map<std::type_index, std::vector<const engine::ClassInfo*>> interfaceTypeMap;
};
