#pragma once
// What one frame draws, collected headless after the GUI pass so that a
// window front only has to upload and draw it (and tests can read it). Per
// enabled camera on an active object, in increasing depth: its view and
// projection, viewport, clear mode and colour, then what it sees on the
// layers of its culling mask: mesh renderers (one item per sub-mesh, by render
// queue), line renderers as ribbons, sprite renderers by sorting order and
// particle systems as quads; a camera whose object has a UICamera also draws
// the UI widgets on its layers, by panel depth and then widget depth, labels
// with their glyph runs. The scene's fog, ambient light and enabled lights
// come once per frame. Items point into the objects they come from and are
// valid until the next frame changes them. The lists keep their storage, so
// collecting allocates nothing once they have grown.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderService.h"

namespace engine {

class Behaviour;
class Label;
class LineRenderer;
class Material;
class Mesh;
class ParticleSystem;
class Renderer;
class Sprite;
class Texture;
class TextLayout;
class Widget;
struct AtlasSprite;

struct MeshItem {
  MeshItem() = default;
  // The draw list sets the rest where the item stays: its matrix is copied once, not zeroed.
  MeshItem(const Matrix4x4& w, const Mesh* m, int sub) : world(w), mesh(m), subMesh(sub) {}

  Matrix4x4 world;
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  const Material* material = nullptr;  // may be null: white, untextured
  Color color = Color::White();
  const Texture* texture = nullptr;
  int renderQueue = 2000;
  const Renderer* renderer = nullptr;
  uint32_t sequence = 0;  // order found, to keep sorting stable
};

struct RibbonItem {
  std::span<const Vector3> points;  // world positions
  float startWidth = 1, endWidth = 1;
  Color color = Color::White();
  const Material* material = nullptr;
  const LineRenderer* renderer = nullptr;
};

struct SpriteItem {
  Matrix4x4 world;
  const Sprite* sprite = nullptr;
  const Texture* texture = nullptr;
  Rect rect;  // pixels of the texture
  Color color = Color::White();
  int sortingOrder = 0;
  bool flipX = false, flipY = false;
  uint32_t sequence = 0;  // order found, to keep sorting stable
};

struct ParticleItem {
  Matrix4x4 world;
  int count = 0;  // one camera-facing quad per particle
  const ParticleSystem* system = nullptr;
};

enum class WidgetDrawKind { Sprite, Texture, Label };

struct WidgetItem {
  WidgetDrawKind kind = WidgetDrawKind::Sprite;
  Vector3 corners[4];            // world: bottom-left, top-left, top-right, bottom-right
  Color color = Color::White();  // alpha is the final alpha
  const Texture* texture = nullptr;
  Rect textureRect;  // sprites: pixels from the texture's top-left; textures: the UV rect
  Vector4 border;    // sliced sprites: left, bottom, right, top pixels
  bool sliced = false;
  float fill = 1;  // filled sprites
  bool clipped = false;
  Rect clip;  // world rectangle of the clipping panel when clipped
  int panelDepth = 0, depth = 0;
  // Labels: glyphs in pixels from the label's top-left (y down), and the
  // matrix that takes those pixels to the world.
  const TextLayout* text = nullptr;
  Matrix4x4 textToWorld;
  const Widget* widget = nullptr;
  uint32_t sequence = 0;  // order found, to keep sorting stable
};

struct LightItem {
  LightType type = LightType::Point;
  Color color = Color::White();
  float intensity = 1;
  float range = 10;
  Vector3 position;
  Vector3 direction;  // where the light shines
};

struct CameraView {
  const Camera* camera = nullptr;
  Matrix4x4 view, projection;
  Rect viewport;
  ClearMode clearMode = ClearMode::Skybox;
  Color background;
  std::vector<MeshItem> meshes;
  std::vector<RibbonItem> ribbons;
  std::vector<SpriteItem> sprites;
  std::vector<ParticleItem> particles;
  std::vector<WidgetItem> widgets;
};

class DrawList {
 public:
  // The cameras of this frame, in drawing order.
  std::span<const CameraView> Cameras() const { return {views_.data(), used_}; }
  const CameraView* Find(const Camera& camera) const;
  const RenderSettings& Settings() const { return settings_; }
  std::span<const LightItem> Lights() const { return lights_; }

  // Collects the frame from the drawables of the render service.
  void Collect(const std::vector<Camera*>& cameras, const RenderSettings& settings,
               std::vector<Drawable>& drawables);

 private:
  // A drawable that is on this frame, with what every camera needs of it.
  struct Candidate {
    const Behaviour* component = nullptr;
    DrawableKind kind = DrawableKind::Mesh;
    uint32_t layerBit = 0;
    const Mesh* mesh = nullptr;  // mesh kinds
    Vector3 center;              // mesh kinds: a sphere around the world bounds
    float radius = 0;
  };

  void Gather(std::vector<Drawable>& drawables);
  void CollectView(CameraView& view, const Camera& camera);
  void AddWidget(CameraView& view, const Widget& widget, DrawableKind kind);

  std::vector<CameraView> views_;  // the first used_ are this frame's
  size_t used_ = 0;
  RenderSettings settings_;
  std::vector<LightItem> lights_;
  // This frame's candidates, gathered once for every camera.
  std::vector<Candidate> candidates_;
};

}  // namespace engine
