#pragma once
// A clip of keyed curves and timed events, played by an Animation. Curves are
// bound to an object below the animated one by a child path ("" is the
// animated object itself, "a/b" walks children) and to one property of it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Enum.h"
#include "engine/math/AnimationCurve.h"

namespace engine {

class FieldVisitor;
class SceneObject;

enum class AnimatedProperty {
  LocalPositionX,
  LocalPositionY,
  LocalPositionZ,
  // Local rotation as Euler angles in degrees.
  LocalEulerX,
  LocalEulerY,
  LocalEulerZ,
  LocalScaleX,
  LocalScaleY,
  LocalScaleZ,
  // The object's own active flag: a value above 0.5 is active.
  Active,
};

// A handler call at a time of the clip, with optional arguments.
struct AnimationEvent {
  float time = 0.0f;
  std::string handler;
  float floatArgument = 0.0f;
  int32_t intArgument = 0;
  std::string stringArgument;

  void Fields(FieldVisitor& v);
};

struct CurveBinding {
  std::string path;
  AnimatedProperty property = AnimatedProperty::LocalPositionX;
  AnimationCurve curve;

  void Fields(FieldVisitor& v);
};

class AnimationClip : public Asset {
 public:
  AnimationClip() = default;
  explicit AnimationClip(std::string name) : Asset(std::move(name)) {}

  float Length() const { return length_; }
  void SetLength(float seconds) { length_ = seconds < 0 ? 0 : seconds; }
  float FrameRate() const { return frameRate_; }
  void SetFrameRate(float rate) { frameRate_ = rate; }
  // Default plays as Once.
  WrapMode GetWrapMode() const { return wrapMode_; }
  void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }

  // Kept in time order (stable for equal times).
  const std::vector<AnimationEvent>& Events() const { return events_; }
  void AddEvent(AnimationEvent event);

  const std::vector<CurveBinding>& Curves() const { return curves_; }
  void SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve);

  // Writes every curve's value at time onto the objects under root; bindings
  // whose path is missing are skipped.
  void Sample(SceneObject& root, float time) const;

  void Fields(FieldVisitor& v) override;

 private:
  void SortEvents();

  float length_ = 0.0f;
  float frameRate_ = 60.0f;
  WrapMode wrapMode_ = WrapMode::Default;
  std::vector<AnimationEvent> events_;
  std::vector<CurveBinding> curves_;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::WrapMode, {engine::WrapMode::Default, "Default"},
                  {engine::WrapMode::Once, "Once"}, {engine::WrapMode::Clamp, "Clamp"},
                  {engine::WrapMode::Loop, "Loop"}, {engine::WrapMode::PingPong, "PingPong"},
                  {engine::WrapMode::ClampForever, "ClampForever"});

ENGINE_ENUM_NAMES(engine::AnimatedProperty,
                  {engine::AnimatedProperty::LocalPositionX, "LocalPositionX"},
                  {engine::AnimatedProperty::LocalPositionY, "LocalPositionY"},
                  {engine::AnimatedProperty::LocalPositionZ, "LocalPositionZ"},
                  {engine::AnimatedProperty::LocalEulerX, "LocalEulerX"},
                  {engine::AnimatedProperty::LocalEulerY, "LocalEulerY"},
                  {engine::AnimatedProperty::LocalEulerZ, "LocalEulerZ"},
                  {engine::AnimatedProperty::LocalScaleX, "LocalScaleX"},
                  {engine::AnimatedProperty::LocalScaleY, "LocalScaleY"},
                  {engine::AnimatedProperty::LocalScaleZ, "LocalScaleZ"},
                  {engine::AnimatedProperty::Active, "Active"});
