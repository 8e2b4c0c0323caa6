/*
 * Builds for each camera a sorted list of what it draws. Collect runs Gather once to reduce the
 * drawables to lights and active candidates, with world bounds for the meshes, and CollectView
 * then filters those candidates per camera by layer, view and kind. Items point at components,
 * meshes and text layouts instead of owning them, so a list is usable only while those live
 * unchanged. The views and their vectors are refilled by the next Collect, which overwrites what
 * Find returned before.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/ClippingPanel.h"
#include "engine/ui/Label.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"

namespace engine {

namespace {

// A layer outside 0..31 yields no bit, since shifting that far is undefined, and so the object
// passes no camera's mask.
uint32_t LayerBit(const SceneObject& object) {
  const int layer = object.Layer();
  return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

// The six sides of a view as planes (a x + b y + c z + d >= 0 inside), from
// its view-projection matrix, with their normals' lengths.
struct Frustum {
  Vector4 planes[6];
  float lengths[6];

  explicit Frustum(const Matrix4x4& vp) {
    const Vector4 r0 = vp.GetRow(0), r1 = vp.GetRow(1), r2 = vp.GetRow(2), r3 = vp.GetRow(3);
    // A clip-space point is inside where -w <= x <= w, that is w + x >= 0 and w - x >= 0, and
    // likewise for y and z. Adding or subtracting matrix rows gives those sums directly as planes
    // in world space.
    const Vector4 sides[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
      planes[i] = sides[i];
      lengths[i] = Vector3{sides[i].x, sides[i].y, sides[i].z}.Magnitude();
    }
  }

  bool Sees(Vector3 c, float radius) const {
    for (int i = 0; i < 6; ++i) {
      const Vector4& p = planes[i];
      // The planes are not normalised, so the radius is scaled by the normal's length instead. For
      // the plane 2x - 4 >= 0, of length 2, a sphere of radius 1 at x = 1.5 gives -1, not below
      // -2, and stays; at x = 0.5 it gives -3 and is out. A sphere near a corner may pass without
      // being visible, but one that reaches into the view is not dropped.
      if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius * lengths[i]) return false;
    }
    return true;
  }
};

float AxisLength(const Matrix4x4& m, int axis) {
  const float* c = &m.m[axis * 4];
  return Vector3{c[0], c[1], c[2]}.Magnitude();
}

const Mesh* MeshOf(Drawable& d) {
  if (d.kind == DrawableKind::SkinnedMesh)
    return static_cast<const SkinnedMeshRenderer*>(d.component.Get())->GetMesh().Get();
  // The filter found is kept in the drawable, so the component search is repeated only while there
  // is none.
  if (!d.filter) d.filter = d.component->Owner().GetComponent<MeshFilter>();
  return d.filter ? d.filter->GetMesh().Get() : nullptr;
}

void AddMesh(CameraView& view, const Renderer& renderer, const Mesh& mesh) {
  const auto& materials = renderer.SharedMaterials();
  const auto subMeshes = mesh.SubMeshes();
  const Matrix4x4& world = renderer.GetTransform().LocalToWorld();
  // The item reference below holds only until the next emplace_back, which may move the vector's
  // storage.
  for (size_t i = 0; i < subMeshes.size(); ++i) {
    // Filled where it stays: a copy of an item made on the stack costs more than the filling.
    MeshItem& item = view.meshes.emplace_back(world, &mesh, int(i));
    // Sub-meshes past the materials draw with the last one.
    if (!materials.empty()) item.material = materials[std::min(i, materials.size() - 1)].Get();
    // Without a material the item keeps its default colour, texture and queue.
    if (item.material) {
      item.color = item.material->GetColor();
      item.texture = item.material->MainTexture().Get();
      item.renderQueue = item.material->RenderQueue();
    }
    item.renderer = &renderer;
    // The position at insertion later breaks ties in the sort.
    item.sequence = uint32_t(view.meshes.size() - 1);
  }
}

}  // namespace

const CameraView* DrawList::Find(const Camera& camera) const {
  for (const CameraView& v : Cameras())
    if (v.camera == &camera) return &v;
  return nullptr;
}

void DrawList::Gather(std::vector<Drawable>& drawables) {
  // This runs once per Collect, so bounds are not worked out again for each camera.
  candidates_.clear();
  lights_.clear();
  for (Drawable& d : drawables) {
    const Behaviour* b = d.component.Get();
    if (!b || !b->IsActiveAndEnabled()) continue;
    if (d.kind == DrawableKind::Light) {
      auto* l = static_cast<const Light*>(b);
      const Transform& t = l->GetTransform();
      lights_.push_back(
          {l->Type(), l->GetColor(), l->Intensity(), l->Range(), t.Position(), t.Forward()});
      continue;
    }
    // Filled where it stays, as the mesh items are; taken back when it draws nothing.
    Candidate& c = candidates_.emplace_back();
    c.component = b;
    c.kind = d.kind;
    c.layerBit = LayerBit(b->Owner());
    switch (d.kind) {
      case DrawableKind::Mesh:
      case DrawableKind::SkinnedMesh: {
        c.mesh = MeshOf(d);
        if (!c.mesh || c.mesh->TriangleIndexCount() == 0) {
          // After the pop c refers to nothing, so the loop must go straight on to the next
          // drawable.
          candidates_.pop_back();
          continue;
        }
        // A sphere around the mesh's box as the transform places it.
        const Matrix4x4& m = b->GetTransform().LocalToWorld();
        const Bounds local = c.mesh->LocalBounds();
        // Summing the scaled extents gives at least the distance to the farthest corner, even
        // under a skewed transform. Extents 1, 2, 2 without scale give 5 where the corner lies at
        // 3: the sphere is loose but encloses the box.
        const Vector3 e = local.Extents();
        c.center = m.MultiplyPoint3x4(local.Center());
        // Each axis's world length is the length of its column.
        c.radius = e.x * AxisLength(m, 0) + e.y * AxisLength(m, 1) + e.z * AxisLength(m, 2);
        break;
      }
      default:
        break;
    }
  }
}

void DrawList::Collect(const std::vector<Camera*>& cameras, const RenderSettings& settings,
                       std::vector<Drawable>& drawables) {
  settings_ = settings;
  Gather(drawables);
  // Views from an earlier call are reused so that their vectors keep their storage; used_ tells
  // how many belong to this one.
  used_ = 0;
  for (const Camera* camera : cameras) {
    if (used_ == views_.size()) views_.emplace_back();
    CollectView(views_[used_++], *camera);
  }
}

void DrawList::CollectView(CameraView& view, const Camera& camera) {
  view.camera = &camera;
  view.view = camera.ViewMatrix();
  view.projection = camera.ProjectionMatrix();
  view.viewport = camera.Viewport();
  view.clearMode = camera.GetClearMode();
  view.background = camera.BackgroundColor();
  view.meshes.clear();
  view.ribbons.clear();
  view.sprites.clear();
  view.particles.clear();
  view.widgets.clear();
  // The matrices must be set by now. Their product takes world to clip space, so the planes can be
  // tested against the candidates' world centres.
  const Frustum frustum(view.projection * view.view);
  const uint32_t mask = uint32_t(camera.CullingMask());
  // Widgets go only to cameras with a UICamera on the same object; such a camera still takes the
  // other kinds its mask lets through.
  const bool ui = camera.Owner().GetComponent<UICamera>() != nullptr;

  for (const Candidate& c : candidates_) {
    if (!(mask & c.layerBit)) continue;
    switch (c.kind) {
      case DrawableKind::Mesh:
      case DrawableKind::SkinnedMesh:
        // Only meshes are tested against the view; the other kinds are added wherever they are.
        if (frustum.Sees(c.center, c.radius))
          AddMesh(view, *static_cast<const Renderer*>(c.component), *c.mesh);
        break;
      case DrawableKind::Line: {
        auto* line = static_cast<const LineRenderer*>(c.component);
        if (line->PositionCount() >= 2)
          view.ribbons.push_back({line->Positions(), line->StartWidth(), line->EndWidth(),
                                  line->GetColor(), line->SharedMaterial(), line});
        break;
      }
      case DrawableKind::Sprite: {
        auto* sprite = static_cast<const SpriteRenderer*>(c.component);
        if (const Sprite* s = sprite->GetSprite().Get())
          view.sprites.push_back({sprite->GetTransform().LocalToWorld(), s, s->GetTexture().Get(),
                                  s->GetRect(), sprite->GetColor(), sprite->SortingOrder(),
                                  sprite->FlipX(), sprite->FlipY(), uint32_t(view.sprites.size())});
        break;
      }
      case DrawableKind::Particles: {
        auto* particles = static_cast<const ParticleSystem*>(c.component);
        if (particles->ParticleCount() > 0)
          view.particles.push_back(
              {particles->GetTransform().LocalToWorld(), particles->ParticleCount(), particles});
        break;
      }
      case DrawableKind::UISprite:
      case DrawableKind::UITexture:
      case DrawableKind::Label:
        if (ui) AddWidget(view, *static_cast<const Widget*>(c.component), c.kind);
        break;
      case DrawableKind::Light:
        break;
    }
  }
  // std::sort may reorder equal elements, so the sequence keeps them in gathering order. Queues
  // 3000, 2000, 2000 with sequences 0, 1, 2 come out as 1, 2, 0.
  std::sort(view.meshes.begin(), view.meshes.end(), [](const MeshItem& a, const MeshItem& b) {
    return a.renderQueue != b.renderQueue ? a.renderQueue < b.renderQueue : a.sequence < b.sequence;
  });
  std::sort(view.sprites.begin(), view.sprites.end(), [](const SpriteItem& a, const SpriteItem& b) {
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder
                                            : a.sequence < b.sequence;
  });
  // Panel depth outranks widget depth: a widget of depth 50 in panel 0 comes before one of depth 2
  // in panel 1.
  std::sort(view.widgets.begin(), view.widgets.end(), [](const WidgetItem& a, const WidgetItem& b) {
    if (a.panelDepth != b.panelDepth) return a.panelDepth < b.panelDepth;
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.sequence < b.sequence;
  });
}

void DrawList::AddWidget(CameraView& view, const Widget& widget, DrawableKind kind) {
  WidgetItem item;
  item.color = widget.GetColor();
  // The final alpha replaces the colour's own, and a widget at zero or below adds no item.
  item.color.a = widget.FinalAlpha();
  if (item.color.a <= 0) return;
  if (kind == DrawableKind::UISprite) {
    auto* sprite = static_cast<const UISprite*>(&widget);
    item.kind = WidgetDrawKind::Sprite;
    // When no atlas sprite is found the item is still added, with its default texture and
    // rectangle.
    if (const AtlasSprite* s = sprite->FindSprite()) {
      item.texture = sprite->Atlas()->GetTexture().Get();
      item.textureRect = s->rect;
      item.border = s->border;
    }
    item.sliced = sprite->Type() == SpriteType::Sliced;
    item.fill = sprite->Type() == SpriteType::Filled ? sprite->FillAmount() : 1;
  } else if (kind == DrawableKind::UITexture) {
    auto* texture = static_cast<const UITexture*>(&widget);
    item.kind = WidgetDrawKind::Texture;
    item.texture = texture->GetTexture().Get();
    item.textureRect = texture->UVRect();
  } else {
    auto* label = static_cast<const Label*>(&widget);
    item.kind = WidgetDrawKind::Label;
    const TextLayout& text = label->Glyphs();
    if (text.Glyphs().empty()) return;
    // Only the address is kept, so the layout must stay in place until the item is drawn.
    item.text = &text;
    const Rect local = label->LocalRect();
    // Text is laid out from the top-left with y running down, so it is flipped and then moved to
    // the rectangle's top-left corner. With XMin -50 and YMax 20, the text point (10, 5) lands at
    // (-40, 15) in the label's space.
    item.textToWorld = label->GetTransform().LocalToWorld() *
                       Matrix4x4::Translate({local.XMin(), local.YMax(), 0}) *
                       Matrix4x4::Scale({1, -1, 1});
  }
  const auto corners = widget.WorldCorners();
  std::copy(corners.begin(), corners.end(), item.corners);
  // A widget outside any panel keeps the default panel depth and is not clipped.
  if (const Panel* panel = Panel::Find(widget.Owner())) {
    item.panelDepth = panel->Depth();
    // This check is what makes the static_cast below valid.
    if (panel->DerivesFrom(BaseClass::ClippingPanel)) {
      item.clipped = true;
      item.clip = static_cast<const ClippingPanel*>(panel)->WorldRect();
    }
  }
  item.depth = widget.Depth();
  item.widget = &widget;
  item.sequence = uint32_t(view.widgets.size());
  view.widgets.push_back(item);
}

}  // namespace engine
