#pragma once
// Render targets and immediate drawing. Headless nothing is rasterised: a render
// texture holds whatever pixels were set on it, reading the screen gives
// transparent black, and immediate quads are recorded for tests to read.

#include <array>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

// A texture that drawing can target.
class RenderTexture : public Texture {
 public:
  RenderTexture() = default;
  RenderTexture(std::string name, int32_t width, int32_t height)
      : Texture(std::move(name), width, height) {}
};

struct ImmediateQuad {
  Ref<Material> material;
  int pass = 0;
  Matrix4x4 projection;  // the projection in force when the quad was drawn
  std::array<Vector3, 4> corners;
  std::array<Vector2, 4> uvs;
  Color color = Color::White();
};

class ImmediateDraw {
 public:
  // The render target drawing goes to; none is the screen.
  static Ref<RenderTexture> ActiveTarget();
  static void SetActiveTarget(Ref<RenderTexture> target);
  // Copies the source rectangle of the active target (pixels from the bottom-left)
  // into the texture at (x, y).
  static void ReadPixels(Texture& into, const Rect& source, int32_t x, int32_t y);

  // The projection stack: save, restore, and an orthographic 0..1 projection.
  static void PushMatrix();
  static void PopMatrix();
  static void LoadOrtho();
  // Makes a pass of the material current; false when it has no such pass.
  static bool SetPass(Material& material, int pass);
  static void Quad(const std::array<Vector3, 4>& corners, const std::array<Vector2, 4>& uvs,
                   Color color);

  // What was drawn, for tests; cleared at the start of every frame.
  static const std::vector<ImmediateQuad>& Quads();
};

}  // namespace engine
