/*
 * Checks drawing calls made directly, outside the scene: copying pixels from the active target and
 * recording quads. These calls work on shared state, namely a current target, pass and matrix
 * stack, so the order of the calls matters. Recorded quads last until the next engine step.
 */
#include "engine/render/ImmediateDraw.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

TEST_F(EngineTest, ReadPixelsCopiesFromTheActiveTargetOrReadsTheScreenAsBlank) {
  RenderTexture target("target", 2, 2);
  target.SetPixel(1, 0, Color::Red());
  Texture copy("copy", 2, 2);
  // Starts white so that the blank read from the screen visibly overwrites it.
  copy.SetPixel(0, 0, Color::White());

  ImmediateDraw::ReadPixels(copy, Rect{0, 0, 2, 2}, 0, 0);  // the screen
  EXPECT_EQ(copy.GetPixel(0, 0), Color::Clear());

  ImmediateDraw::SetActiveTarget(Ref<RenderTexture>(target));
  ImmediateDraw::ReadPixels(copy, Rect{0, 0, 2, 2}, 0, 0);
  EXPECT_EQ(copy.GetPixel(1, 0), Color::Red());
  EXPECT_EQ(ImmediateDraw::ActiveTarget().Get(), &target);
}

TEST_F(EngineTest, QuadsAreRecordedWithTheirPassAndProjection) {
  Material material("blit");
  ImmediateDraw::PushMatrix();
  ImmediateDraw::LoadOrtho();
  // A plain material has just pass 0; asking for pass 1 answers false.
  EXPECT_FALSE(ImmediateDraw::SetPass(material, 1));
  ASSERT_TRUE(ImmediateDraw::SetPass(material, 0));
  ImmediateDraw::Quad({{{0, 0, 0.1f}, {1, 0, 0.1f}, {1, 1, 0.1f}, {0, 1, 0.1f}}},
                      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, Color::White());
  // The quad keeps the projection it was drawn with, so restoring the matrix here doesn't alter
  // the record checked below.
  ImmediateDraw::PopMatrix();
  ASSERT_EQ(ImmediateDraw::Quads().size(), 1u);
  const ImmediateQuad& q = ImmediateDraw::Quads()[0];
  EXPECT_EQ(q.material.Get(), &material);
  // LoadOrtho maps 0..1 to -1..1: 1 stays 1 and 0 becomes -1.
  EXPECT_EQ(q.projection.MultiplyPoint(Vector3{1, 1, 0}), (Vector3{1, 1, 0}));
  EXPECT_EQ(q.projection.MultiplyPoint(Vector3{0, 0, 0}), (Vector3{-1, -1, 0}));
  engine.Step();
  EXPECT_TRUE(ImmediateDraw::Quads().empty());
  // The one push is already popped, so this extra pop logs an error; the count of 1 shows that the
  // matched pop logged none.
  ImmediateDraw::PopMatrix();
  EXPECT_EQ(CountLines(LogType::Error, "PopMatrix"), 1);
}

}  // namespace
}  // namespace engine::testing
