/*
 * Keeps the drawing state of the current engine in one service that the static calls share:
 * target, projection with its stack, current pass and recorded quads. A quad takes the material,
 * pass and projection in force when it is drawn, so those must be set first. The quads are dropped
 * at each frame start, while that hook leaves the other state as it was.
 */
#include "engine/render/ImmediateDraw.h"

#include "engine/content/ClassRegistry.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

struct ImmediateState : EngineService {
  explicit ImmediateState(Engine& engine) {
    engine.AddFrameHook(FrameHook::FrameStart, [this] { quads.clear(); });
  }
  Ref<RenderTexture> target;
  std::vector<Matrix4x4> stack;
  Matrix4x4 projection = Matrix4x4::Identity();
  Ref<Material> material;
  int pass = 0;
  std::vector<ImmediateQuad> quads;
};

ImmediateState& State() {
  return Engine::Current().Service<ImmediateState>();
}

}  // namespace

ENGINE_REGISTER(RenderTexture);

Ref<RenderTexture> ImmediateDraw::ActiveTarget() {
  return State().target;
}

void ImmediateDraw::SetActiveTarget(Ref<RenderTexture> target) {
  State().target = target;
}

// Source coordinates and sizes are truncated to whole pixels, so a width of 2.9 copies two
// columns. With no target, the destination pixels are still overwritten, with the clear colour.
void ImmediateDraw::ReadPixels(Texture& into, const Rect& source, int32_t x, int32_t y) {
  const RenderTexture* from = State().target.Get();
  const auto x0 = int32_t(source.x), y0 = int32_t(source.y);
  for (int32_t j = 0; j < int32_t(source.height); ++j)
    for (int32_t i = 0; i < int32_t(source.width); ++i)
      into.SetPixel(x + i, y + j, from ? from->GetPixel(x0 + i, y0 + j) : Color::Clear());
}

void ImmediateDraw::PushMatrix() {
  State().stack.push_back(State().projection);
}

void ImmediateDraw::PopMatrix() {
  auto& s = State();
  if (s.stack.empty()) {
    Log::Error("ImmediateDraw: PopMatrix without PushMatrix");
    return;
  }
  // Copied before the pop, since back() refers into the stack.
  s.projection = s.stack.back();
  s.stack.pop_back();
}

void ImmediateDraw::LoadOrtho() {
  // x and y from 0..1 onto -1..1.
  Matrix4x4 m = Matrix4x4::Identity();
  // Scale 2 and offset -1: 0 gives -1, 0.5 gives 0 and 1 gives 1. The saved projections on the
  // stack are untouched.
  m(0, 0) = 2;
  m(1, 1) = 2;
  m(0, 3) = -1;
  m(1, 3) = -1;
  State().projection = m;
}

// A refused pass leaves the previous material and pass current, so a caller that ignores the
// answer draws with those.
bool ImmediateDraw::SetPass(Material& material, int pass) {
  if (pass < 0 || pass >= material.PassCount()) return false;
  State().material = Ref<Material>(material);
  State().pass = pass;
  return true;
}

void ImmediateDraw::Quad(const std::array<Vector3, 4>& corners, const std::array<Vector2, 4>& uvs,
                         Color color) {
  auto& s = State();
  s.quads.push_back({s.material, s.pass, s.projection, corners, uvs, color});
}

const std::vector<ImmediateQuad>& ImmediateDraw::Quads() {
  return State().quads;
}

}  // namespace engine
