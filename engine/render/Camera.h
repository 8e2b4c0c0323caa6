#pragma once
// A view of the scene. Headless nothing is drawn, but every enabled camera on
// an active object runs its object's OnPreRender callbacks each frame, in depth
// order (see RenderService).

#include <cstdint>

#include "engine/content/Enum.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

namespace engine {

// What fills the view before drawing.
enum class ClearMode { Skybox, SolidColor, DepthOnly, Nothing };
// How see-through things are ordered.
enum class TransparencySortMode { Default, Perspective, Orthographic };

class Camera : public Behaviour {
 public:
  void Awake() override;

  // Vertical field of view in degrees.
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float NearClip() const { return near_; }
  void SetNearClip(float distance) { near_ = distance; }
  float FarClip() const { return far_; }
  void SetFarClip(float distance) { far_ = distance; }
  // Width over height.
  float Aspect() const { return aspect_; }
  void SetAspect(float aspect) { aspect_ = aspect; }

  ClearMode GetClearMode() const { return clearMode_; }
  void SetClearMode(ClearMode mode) { clearMode_ = mode; }
  const Color& BackgroundColor() const { return background_; }
  void SetBackgroundColor(const Color& color) { background_ = color; }
  // Cameras draw in increasing depth.
  float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  // Bit n set: objects on layer n are drawn.
  int32_t CullingMask() const { return cullingMask_; }
  void SetCullingMask(int32_t mask) { cullingMask_ = mask; }
  TransparencySortMode GetTransparencySortMode() const { return sortMode_; }
  void SetTransparencySortMode(TransparencySortMode mode) { sortMode_ = mode; }

  void Fields(FieldVisitor& v) override;

 private:
  float fieldOfView_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  float aspect_ = 16.0f / 9.0f;
  ClearMode clearMode_ = ClearMode::Skybox;
  Color background_{0.19f, 0.3f, 0.47f, 0.0f};
  float depth_ = 0.0f;
  int32_t cullingMask_ = -1;
  TransparencySortMode sortMode_ = TransparencySortMode::Default;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ClearMode, {engine::ClearMode::Skybox, "Skybox"},
                  {engine::ClearMode::SolidColor, "SolidColor"},
                  {engine::ClearMode::DepthOnly, "DepthOnly"},
                  {engine::ClearMode::Nothing, "Nothing"});
ENGINE_ENUM_NAMES(engine::TransparencySortMode, {engine::TransparencySortMode::Default, "Default"},
                  {engine::TransparencySortMode::Perspective, "Perspective"},
                  {engine::TransparencySortMode::Orthographic, "Orthographic"});
