#pragma once
// Draws a frame's draw list with OpenGL 3.3 core, in a context the caller
// made current. Meshes and textures are uploaded once and kept, keyed by the
// object and its revision, so a mesh or texture goes up again only when its
// data changed; ribbons, sprites, particles and UI widgets are streamed
// through one buffer per frame. Buffers keep their storage, so a warm frame
// allocates nothing.
//
//   GlRenderer renderer;
//   if (!renderer.Init()) ...;               // with the context current
//   renderer.Draw(render.Frame(), width, height);
//
// What it does not draw: shadows, post-processing, skyboxes (a skybox camera
// clears to its background colour), skinned blending and real particle
// motion (a particle system shows one small quad per live particle).

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class DrawList;
class Texture;

class GlRenderer {
 public:
  struct Counts {
    int64_t meshUploads = 0;     // mesh buffers filled, ever
    int64_t textureUploads = 0;  // texture images sent, ever
    int64_t streamUpdates = 0;   // per-frame buffer fills (quads and UI), ever
    int drawCalls = 0;           // in the last frame
  };

  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders; false, with an error line, when the context cannot.
  bool Init();
  // Clears and draws every camera of the list into a framebuffer of this size;
  // without widgets, the UI is left out (to compare a frame with and without it).
  void Draw(const DrawList& list, int width, int height, bool widgets = true);
  const Counts& Stats() const { return counts_; }
  // The framebuffer's pixels as an image (top row first) of this size.
  void ReadPixels(int width, int height, Texture& into) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  Counts counts_;
};

}  // namespace engine
