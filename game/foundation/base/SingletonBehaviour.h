#pragma once
// Base of the long-lived scene managers: the first live object of a class to
// wake registers as its one instance and is kept across scene loads; later
// ones only warn. Instance() never creates or searches.

#include <string>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

template <class T>
class SingletonBehaviour : public engine::Behaviour {
 public:
  // The registered instance; test it, since a destroyed manager reads absent.
  static engine::Ref<T> Instance() { return m_Instance; }

  // Subclasses call this first, then run their own wake code (also for a duplicate).
  void Awake() override {
    RegisterReset();
    engine::Ref<T> lSelf(dynamic_cast<T*>(this));
    if (m_Instance && !(m_Instance == lSelf)) {
      engine::Log::Warning("[Singleton]" + RunTimeClassName() + ".Awake DEFINED", this);
      return;
    }
    m_Instance = lSelf;
    m_Transform = &GetTransform();
    m_SceneObject = &Owner();
    GetEngine().KeepAcrossLoads(Owner());
  }

 protected:
  engine::Ref<engine::SceneObject> m_SceneObject;
  engine::Ref<engine::Transform> m_Transform;

 private:
  // Registered names are the ones content uses; unregistered classes fall back
  // to their bare type name.
  std::string RunTimeClassName() const {
    if (const engine::ClassInfo* lInfo = engine::ClassRegistry::Find(typeid(*this)))
      return lInfo->name;
    return std::string(ClassName());
  }

  // One engine's registration must not read live in the next one.
  static void RegisterReset() {
    static const bool lRegistered = [] {
      engine::Engine::AddResetHook([] { m_Instance.Reset(); });
      return true;
    }();
    (void)lRegistered;
  }

  inline static engine::Ref<T> m_Instance;
};
