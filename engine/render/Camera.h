#pragma once
// A view of the scene. Every enabled camera on an active object runs its
// object's OnPreRender callbacks each frame, in depth order, and gets a draw
// list of what it sees (see RenderService).

#include <cstdint>

#include "engine/content/Enum.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"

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
  // Orthographic cameras see a box OrthographicSize high above and below
  // their centre; perspective ones a frustum of their field of view.
  bool Orthographic() const { return orthographic_; }
  void SetOrthographic(bool on) { orthographic_ = on; }
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  // The part of the screen drawn into, 0..1 from the bottom-left.
  const Rect& Viewport() const { return viewport_; }
  void SetViewport(const Rect& rect) { viewport_ = rect; }
  // World to view (the camera at the origin looking along +z, y up), and view
  // to clip space (x, y and z in -1..1 inside the view; front faces still
  // wind clockwise on screen).
  Matrix4x4 ViewMatrix() const;
  Matrix4x4 ProjectionMatrix() const;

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
  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  Rect viewport_{0, 0, 1, 1};
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ClearMode, {engine::ClearMode::Skybox, "Skybox"},
                  {engine::ClearMode::SolidColor, "SolidColor"},
                  {engine::ClearMode::DepthOnly, "DepthOnly"},
                  {engine::ClearMode::Nothing, "Nothing"});
ENGINE_ENUM_NAMES(engine::TransparencySortMode, {engine::TransparencySortMode::Default, "Default"},
                  {engine::TransparencySortMode::Perspective, "Perspective"},
                  {engine::TransparencySortMode::Orthographic, "Orthographic"});
