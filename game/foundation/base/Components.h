#pragma once
// Small components and assets that scenes carry.

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Asset.h"
#include "engine/content/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"
#include "game/foundation/base/SingletonBehaviour.h"

// How far the screen is from 4:3 towards 16:9, worked out once on waking.
class AspectControl : public SingletonBehaviour<AspectControl> {
 public:
  static constexpr float m_4_3 = 1.3333334f;
  static constexpr float m_16_9 = 1.7777778f;

  void Awake() override;
  // 0 at 4:3 or squarer, 1 at 16:9 or wider.
  float AspectDelta() const { return m_AspectDelta; }
  // Long screen side over short side.
  float ScreenAspect() const { return m_ScreenAspect; }

 private:
  float m_AspectDelta = 0;
  float m_ScreenAspect = 0;
};

// Keeps its object across scene loads.
class DontDestroy : public engine::Behaviour {
 public:
  void Awake() override;
};

// Spins its object about its own axes in scaled time.
class Rotate : public engine::Behaviour {
 public:
  void Update() override;
  void Fields(engine::FieldVisitor& v) override;

  engine::Vector3 rotateSpeed;  // degrees per second
};

// Only keeps objects and clips referenced from its scene.
class FillUpTheMainSceneHack : public engine::Behaviour {
 public:
  void Fields(engine::FieldVisitor& v) override;

  std::vector<engine::Ref<engine::SceneObject>> mReferences;
  std::vector<engine::Ref<engine::AudioClip>> mAudio;
};

// A text note left in a scene.
class Note : public engine::Behaviour {
 public:
  void Fields(engine::FieldVisitor& v) override;

  std::string note;
};

// Holds a template for authoring; nothing reads it.
class ProxyTemplate : public engine::Behaviour {
 public:
  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Template> template_;  // "template" in content
};

// A data asset without fields.
class NullAsset : public engine::Asset {};

// Marks a field of an enumeration type for authoring; nothing reads it at run time.
class EnumFlagsAttribute {
 public:
  explicit EnumFlagsAttribute(const std::type_info& aType) : propType(&aType) {}

  const std::type_info* propType;
};
