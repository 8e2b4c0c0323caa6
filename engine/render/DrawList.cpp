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

bool OnLayer(const Camera& camera, const SceneObject& object) {
  const int layer = object.Layer();
  return layer >= 0 && layer < 32 && (uint32_t(camera.CullingMask()) >> layer & 1u);
}

// False when the box lies wholly outside one side of the view (clip space).
bool InView(const Matrix4x4& viewProjection, const Bounds& box) {
  const Vector3 lo = box.Min(), hi = box.Max();
  int outside[6] = {};
  for (int corner = 0; corner < 8; ++corner) {
    const Vector4 c = viewProjection * Vector4{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y,
                                               corner & 4 ? hi.z : lo.z, 1};
    outside[0] += c.x < -c.w;
    outside[1] += c.x > c.w;
    outside[2] += c.y < -c.w;
    outside[3] += c.y > c.w;
    outside[4] += c.z < -c.w;
    outside[5] += c.z > c.w;
  }
  return std::none_of(std::begin(outside), std::end(outside), [](int n) { return n == 8; });
}

const Mesh* MeshOf(const Renderer& renderer) {
  if (auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&renderer))
    return skinned->GetMesh().Get();
  if (auto* filter = renderer.Owner().GetComponent<MeshFilter>()) return filter->GetMesh().Get();
  return nullptr;
}

void AddMesh(CameraView& view, const Renderer& renderer, const Mesh& mesh) {
  const auto& materials = renderer.SharedMaterials();
  const auto subMeshes = mesh.SubMeshes();
  for (size_t i = 0; i < subMeshes.size(); ++i) {
    MeshItem item;
    item.world = renderer.GetTransform().LocalToWorld();
    item.mesh = &mesh;
    item.subMesh = int(i);
    // Sub-meshes past the materials draw with the last one.
    if (!materials.empty()) item.material = materials[std::min(i, materials.size() - 1)].Get();
    if (item.material) {
      item.color = item.material->GetColor();
      item.texture = item.material->MainTexture().Get();
      item.renderQueue = item.material->RenderQueue();
    }
    item.renderer = &renderer;
    item.sequence = uint32_t(view.meshes.size());
    view.meshes.push_back(item);
  }
}

}  // namespace

const CameraView* DrawList::Find(const Camera& camera) const {
  for (const CameraView& v : Cameras())
    if (v.camera == &camera) return &v;
  return nullptr;
}

void DrawList::Gather() {
  behaviours_.clear();
  widgets_.clear();
  lights_.clear();
  Engine::Current().FindComponents(behaviours_);
  std::erase_if(behaviours_, [](const Behaviour* b) { return !b->IsActiveAndEnabled(); });
  for (const Behaviour* b : behaviours_) {
    if (auto* w = dynamic_cast<const Widget*>(b)) {
      widgets_.push_back(w);
    } else if (auto* l = dynamic_cast<const Light*>(b)) {
      const Transform& t = l->GetTransform();
      lights_.push_back(
          {l->Type(), l->GetColor(), l->Intensity(), l->Range(), t.Position(), t.Forward()});
    }
  }
}

void DrawList::Collect(const std::vector<Camera*>& cameras, const RenderSettings& settings) {
  settings_ = settings;
  Gather();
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
  const Matrix4x4 viewProjection = view.projection * view.view;

  for (const Behaviour* b : behaviours_) {
    if (!OnLayer(camera, b->Owner())) continue;
    if (auto* particles = dynamic_cast<const ParticleSystem*>(b)) {
      if (particles->ParticleCount() > 0)
        view.particles.push_back(
            {particles->GetTransform().LocalToWorld(), particles->ParticleCount(), particles});
      continue;
    }
    auto* renderer = dynamic_cast<const Renderer*>(b);
    if (!renderer) continue;
    if (auto* line = dynamic_cast<const LineRenderer*>(renderer)) {
      if (line->PositionCount() >= 2)
        view.ribbons.push_back({line->Positions(), line->StartWidth(), line->EndWidth(),
                                line->GetColor(), line->SharedMaterial(), line});
      continue;
    }
    if (auto* sprite = dynamic_cast<const SpriteRenderer*>(renderer)) {
      if (const Sprite* s = sprite->GetSprite().Get())
        view.sprites.push_back({sprite->GetTransform().LocalToWorld(), s, s->GetTexture().Get(),
                                s->GetRect(), sprite->GetColor(), sprite->SortingOrder(),
                                sprite->FlipX(), sprite->FlipY(), uint32_t(view.sprites.size())});
      continue;
    }
    const Mesh* mesh = MeshOf(*renderer);
    if (!mesh || mesh->TriangleIndexCount() == 0) continue;
    if (!InView(viewProjection, renderer->WorldBounds())) continue;
    AddMesh(view, *renderer, *mesh);
  }
  std::sort(view.meshes.begin(), view.meshes.end(), [](const MeshItem& a, const MeshItem& b) {
    return a.renderQueue != b.renderQueue ? a.renderQueue < b.renderQueue : a.sequence < b.sequence;
  });
  std::sort(view.sprites.begin(), view.sprites.end(), [](const SpriteItem& a, const SpriteItem& b) {
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder
                                            : a.sequence < b.sequence;
  });

  if (!camera.Owner().GetComponent<UICamera>()) return;
  for (const Widget* w : widgets_)
    if (OnLayer(camera, w->Owner())) AddWidget(view, *w);
  std::sort(view.widgets.begin(), view.widgets.end(), [](const WidgetItem& a, const WidgetItem& b) {
    if (a.panelDepth != b.panelDepth) return a.panelDepth < b.panelDepth;
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.sequence < b.sequence;
  });
}

void DrawList::AddWidget(CameraView& view, const Widget& widget) {
  WidgetItem item;
  item.color = widget.GetColor();
  item.color.a = widget.FinalAlpha();
  if (item.color.a <= 0) return;
  if (auto* sprite = dynamic_cast<const UISprite*>(&widget)) {
    item.kind = WidgetDrawKind::Sprite;
    if (const AtlasSprite* s = sprite->FindSprite()) {
      item.texture = sprite->Atlas()->GetTexture().Get();
      item.textureRect = s->rect;
      item.border = s->border;
    }
    item.sliced = sprite->Type() == SpriteType::Sliced;
    item.fill = sprite->Type() == SpriteType::Filled ? sprite->FillAmount() : 1;
  } else if (auto* texture = dynamic_cast<const UITexture*>(&widget)) {
    item.kind = WidgetDrawKind::Texture;
    item.texture = texture->GetTexture().Get();
    item.textureRect = texture->UVRect();
  } else if (auto* label = dynamic_cast<const Label*>(&widget)) {
    item.kind = WidgetDrawKind::Label;
    const TextLayout& text = label->Glyphs();
    if (text.Glyphs().empty()) return;
    item.text = &text;
    const Rect local = label->LocalRect();
    item.textToWorld = label->GetTransform().LocalToWorld() *
                       Matrix4x4::Translate({local.XMin(), local.YMax(), 0}) *
                       Matrix4x4::Scale({1, -1, 1});
  } else {
    return;  // a widget kind that draws nothing of its own
  }
  const auto corners = widget.WorldCorners();
  std::copy(corners.begin(), corners.end(), item.corners);
  if (const Panel* panel = Panel::Find(widget.Owner())) {
    item.panelDepth = panel->Depth();
    if (auto* clip = dynamic_cast<const ClippingPanel*>(panel)) {
      item.clipped = true;
      item.clip = clip->WorldRect();
    }
  }
  item.depth = widget.Depth();
  item.widget = &widget;
  item.sequence = uint32_t(view.widgets.size());
  view.widgets.push_back(item);
}

}  // namespace engine
