/*
 * Checks the draw list that the render service builds in each engine step: which cameras are in
 * it, what each one sees and in what order. Every test sets up a scene, steps once so that the
 * list is built, and then reads the current frame. Meshes, ribbons, sprites, particles and
 * interface widgets are kept in separate lists per camera, while lights and fog settings belong to
 * the whole frame. Matrices are checked by sending known points through them, not by comparing
 * their elements.
 */
#include "engine/render/DrawList.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/ClippingPanel.h"
#include "engine/ui/Label.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UISprite.h"
#include "tests/engine/EngineTest.h"

namespace engine {
namespace {

// Catches both NaN and infinity, which comparisons with a tolerance might report less clearly.
bool Finite(const Matrix4x4& m) {
  for (float f : m.m)
    if (!std::isfinite(f)) return false;
  return true;
}

class DrawListTest : public testing::EngineTest {
 protected:
  DrawListTest() {
    box = MeshShapes::Box("box", {1, 1, 1});
    red.SetColor(Color::Red());
    // Queue 3000 puts glass among the see-through materials, drawn after the opaque red ones.
    glass.SetRenderQueue(3000);
    auto& cam = engine.CreateObject("Main");
    camera = &cam.AddComponent<Camera>();
    // Bit 0 alone, so this camera sees layer 0 and nothing else; AddBox uses that layer unless
    // told otherwise.
    camera->SetCullingMask(1 << 0);
  }

  // The renderer gets plain pointers to the fixture's mesh and to the caller's material, so both
  // must outlive the steps that draw the box.
  MeshRenderer& AddBox(const char* name, Vector3 at, Material& material, int layer = 0) {
    auto& o = engine.CreateObject(name);
    o.GetTransform().SetLocalPosition(at);
    o.SetLayer(layer);
    o.AddComponent<MeshFilter>().SetMesh(box.get());
    auto& r = o.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(&material);
    return r;
  }

  // Steps the engine first, because changes to the scene show only in the next list. The reference
  // points into the service's current frame, so call this again after a change instead of holding
  // on to an old view.
  const CameraView& View(const Camera& c) {
    engine.Step();
    const CameraView* view = engine.Service<RenderService>().Frame().Find(c);
    EXPECT_NE(view, nullptr);
    return *view;
  }

  std::unique_ptr<Mesh> box;
  Material red{"red"}, glass{"glass"};
  Camera* camera = nullptr;
};

TEST_F(DrawListTest, ACameraGetsWhatItSeesOnItsLayersInDrawingOrder) {
  // Nearer than "ahead" and created first, yet expected second, because its material is
  // see-through.
  MeshRenderer& front = AddBox("front", {0, 0, 10}, glass);
  AddBox("ahead", {1, 0, 20}, red);
  // This box and the next four are each left out for one reason: behind the camera, past its far
  // distance, on layer 3, on an inactive object, or with the renderer disabled.
  AddBox("behind", {0, 0, -10}, red);
  AddBox("far", {0, 0, 5000}, red);
  AddBox("other layer", {0, 0, 10}, red, 3);
  AddBox("inactive", {0, 0, 10}, red).Owner().SetActive(false);
  AddBox("disabled", {0, 0, 10}, red).SetEnabled(false);

  auto& line = engine.CreateObject("rail").AddComponent<LineRenderer>();
  line.SetPositions({{0, 0, 0}, {0, 0, 5}, {0, 1, 10}});
  Sprite sprite("s");
  // Created in the order 5, -1, so finding -1 first shows that the sprites are sorted and not just
  // kept as created.
  for (int order : {5, -1}) {
    auto& s = engine.CreateObject("sprite").AddComponent<SpriteRenderer>();
    s.SetSprite(&sprite);
    s.SetSortingOrder(order);
  }
  auto& sparks = engine.CreateObject("sparks").AddComponent<ParticleSystem>();
  sparks.Emit(12);
  engine.Service<RenderService>().Settings().fog = true;
  engine.Service<RenderService>().Settings().fogEnd = 123;
  auto& sun = engine.CreateObject("sun").AddComponent<Light>();
  sun.SetType(LightType::Directional);
  // A pitch of 50 degrees tilts the light's forward direction downwards, which is why its y is
  // expected below zero.
  sun.GetTransform().SetLocalEulerAngles({50, 0, 0});

  const CameraView& view = View(*camera);
  ASSERT_EQ(view.meshes.size(), 2u);
  EXPECT_EQ(view.meshes[0].renderer->Owner().Name(), "ahead");  // opaque before see-through
  EXPECT_EQ(view.meshes[1].renderer, &front);
  // The item carries the color of the renderer's material, here the fixture's red.
  EXPECT_EQ(view.meshes[0].color, Color::Red());
  for (const MeshItem& m : view.meshes) {
    EXPECT_TRUE(Finite(m.world));
    EXPECT_EQ(m.mesh, box.get());
  }
  EXPECT_EQ(view.meshes[0].world.GetPosition(), Vector3(1, 0, 20));
  ASSERT_EQ(view.ribbons.size(), 1u);
  EXPECT_EQ(view.ribbons[0].points.size(), 3u);
  ASSERT_EQ(view.sprites.size(), 2u);
  EXPECT_EQ(view.sprites[0].sortingOrder, -1);
  ASSERT_EQ(view.particles.size(), 1u);
  EXPECT_EQ(view.particles[0].count, 12);
  EXPECT_TRUE(view.widgets.empty());  // not a UI camera

  // View and projection: a point ahead lands inside the clip box.
  const Vector4 clip = view.projection * (view.view * Vector4{1, 0, 20, 1});
  // After the division by w, a visible point lies between -1 and 1 on each axis.
  EXPECT_LT(std::abs(clip.x / clip.w), 1);
  EXPECT_LT(std::abs(clip.z / clip.w), 1);
  const DrawList& frame = engine.Service<RenderService>().Frame();
  EXPECT_TRUE(frame.Settings().fog);
  // The frame carries the fog settings made before the step, so a front can draw from the list
  // alone.
  EXPECT_EQ(frame.Settings().fogEnd, 123);
  ASSERT_EQ(frame.Lights().size(), 1u);
  EXPECT_EQ(frame.Lights()[0].type, LightType::Directional);
  EXPECT_LT(frame.Lights()[0].direction.y, 0);  // tilted down

  // Moving the camera moves what it sees.
  camera->GetTransform().SetLocalEulerAngles({0, 180, 0});
  const CameraView& turned = View(*camera);
  // Turned half round, the camera faces -z: the box at -10 comes into view and those at positive z
  // drop out.
  ASSERT_EQ(turned.meshes.size(), 1u);
  EXPECT_EQ(turned.meshes[0].renderer->Owner().Name(), "behind");
}

TEST_F(DrawListTest, CamerasComeInDepthOrderAndOrthographicOnesSeeABox) {
  auto& ui = engine.CreateObject("UI");
  Camera& uiCamera = ui.AddComponent<Camera>();
  // Depth 5 against 1 fixes the order of the two cameras, whatever order they are listed in by the
  // service.
  uiCamera.SetDepth(5);
  uiCamera.SetOrthographic(true);
  uiCamera.SetOrthographicSize(1);
  uiCamera.SetViewport({0, 0, 0.5f, 1});
  camera->SetDepth(1);
  engine.Step();
  auto cameras = engine.Service<RenderService>().Frame().Cameras();
  ASSERT_EQ(cameras.size(), 2u);
  EXPECT_EQ(cameras[0].camera, camera);
  EXPECT_EQ(cameras[1].camera, &uiCamera);
  EXPECT_EQ(cameras[1].viewport.width, 0.5f);
  // Orthographic size is half the height seen, so with size 1 the top right corner is (aspect, 1),
  // which must land on (1, 1) in clip space. Depth 500 doesn't shift it, as there is no
  // perspective.
  const Vector4 corner = cameras[1].projection * Vector4{uiCamera.Aspect(), 1, 500, 1};
  EXPECT_NEAR(corner.x / corner.w, 1, 1e-4f);
  EXPECT_NEAR(corner.y / corner.w, 1, 1e-4f);
  camera->SetEnabled(false);
  engine.Step();
  // A disabled camera gets no entry at all, not an empty view.
  EXPECT_EQ(engine.Service<RenderService>().Frame().Cameras().size(), 1u);
}

TEST_F(DrawListTest, AUICameraDrawsWidgetsByPanelAndWidgetDepthWithClipsAndGlyphs) {
  auto& root = engine.CreateObject("UI Root");
  root.AddComponent<Camera>().SetOrthographic(true);
  // Marks the camera beside it as one that draws widgets.
  root.AddComponent<UICamera>();
  auto& back = engine.CreateObject("Back", &root.GetTransform());
  back.AddComponent<Panel>().SetDepth(0);
  auto& list = engine.CreateObject("List", &root.GetTransform());
  auto& clip = list.AddComponent<ClippingPanel>();
  clip.SetDepth(1);
  // The rectangle is x, y, width, height: centered on the panel and 100 units a side.
  clip.SetClipRect({-50, -50, 100, 100});

  auto& titleObject = engine.CreateObject("Title", &list.GetTransform());
  Label& title = titleObject.AddComponent<Label>();
  title.SetOverflow(TextOverflow::ResizeFreely);
  title.SetText("Hi there");
  title.SetColor(Color::White());
  auto& bgObject = engine.CreateObject("Background", &back.GetTransform());
  UISprite& bg = bgObject.AddComponent<UISprite>();
  bg.SetSize(200, 100);
  // Depth 10 on the back panel must still lose to the list panel's label, since widget depth only
  // counts within a panel.
  bg.SetDepth(10);
  auto& hidden = engine.CreateObject("Hidden", &back.GetTransform()).AddComponent<UISprite>();
  // Fully transparent, so it is dropped from the list: three widgets are made and two are drawn.
  hidden.SetAlpha(0);
  engine.Step();

  const CameraView* view =
      engine.Service<RenderService>().Frame().Find(*root.GetComponent<Camera>());
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->widgets.size(), 2u);
  EXPECT_EQ(view->widgets[0].widget, &bg);  // the back panel first, whatever the widget depth
  EXPECT_FALSE(view->widgets[0].clipped);
  const WidgetItem& text = view->widgets[1];
  EXPECT_EQ(text.kind, WidgetDrawKind::Label);
  EXPECT_TRUE(text.clipped);
  EXPECT_EQ(text.clip.width, 100);
  ASSERT_NE(text.text, nullptr);
  EXPECT_EQ(text.text->Glyphs().size(), 7u);  // the space has no ink
  EXPECT_TRUE(Finite(text.textToWorld));
  // The first glyph's pixels land inside the label's world rectangle.
  const Vector3 at = text.textToWorld.MultiplyPoint3x4(
      {text.text->Glyphs()[0].rect.x, text.text->Glyphs()[0].rect.y, 0});
  // Corner 0 holds the low x and y and corner 1 the high y. One unit of slack allows for glyph
  // edges slightly outside the rectangle.
  EXPECT_GE(at.x, text.corners[0].x - 1);
  EXPECT_LE(at.y, text.corners[1].y + 1);
  EXPECT_GE(at.y, text.corners[0].y - 1);
}

}  // namespace
}  // namespace engine
