// Drawing state written in a scene file reads back after the load.

#include "engine/content/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderService.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

TEST_F(EngineTest, DrawingStateRoundTripsThroughASceneFile) {
  // The content root has to be set before LoadScene, which is given only the scene's name.
  engine.Service<ResourceService>().SetContentRoot(std::string(PELK_TEST_FIXTURES) + "/content");
  ASSERT_TRUE(engine.LoadScene("render"));
  EXPECT_EQ(CountLines(LogType::Error), 0) << (lines.empty() ? "" : lines[0].text);

  const RenderSettings& s = engine.Service<RenderService>().Settings();
  EXPECT_TRUE(s.fog);
  EXPECT_EQ(s.fogMode, FogMode::Linear);
  EXPECT_EQ(s.fogColor, (Color{0.1f, 0.2f, 0.3f, 1}));
  EXPECT_EQ(s.fogStart, 10);
  EXPECT_EQ(s.fogEnd, 120);
  // Each channel is a byte divided by 255, for example 0x33 = 51 and 51 / 255 = 0.2. The expected
  // value is written as the same division because the colours are compared exactly.
  EXPECT_EQ(s.ambientLight, (Color{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}));

  Camera* camera = engine.Find("Camera")->GetComponent<Camera>();
  EXPECT_EQ(camera->FieldOfView(), 72);
  EXPECT_EQ(camera->GetClearMode(), ClearMode::SolidColor);
  EXPECT_EQ(camera->Depth(), 2);

  Light* sun = engine.Find("Sun")->GetComponent<Light>();
  EXPECT_EQ(sun->Type(), LightType::Directional);
  EXPECT_EQ(sun->Intensity(), 1.5f);

  MeshRenderer* crate = engine.Find("Crate")->GetComponent<MeshRenderer>();
  // SharedMaterial hands back the material the scene assigned. GetMaterial would give this
  // renderer a copy of its own and so would not show what was loaded.
  Material* red = crate->SharedMaterial();
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->GetColor(), Color::Red());
  ASSERT_TRUE(red->MainTexture());
  EXPECT_EQ(red->MainTexture()->Width(), 3);  // read from the PNG's header
  EXPECT_EQ(red->MainTexture()->Height(), 2);

  SpriteRenderer* head = engine.Find("Head")->GetComponent<SpriteRenderer>();
  // The largest value of a signed 16-bit integer, which must come through the load without
  // wrapping or being cut down.
  EXPECT_EQ(head->SortingOrder(), 32767);
  EXPECT_TRUE(head->FlipX());
}

}  // namespace
}  // namespace engine::testing
