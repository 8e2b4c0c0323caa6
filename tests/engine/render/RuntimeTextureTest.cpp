/*
 * Creates textures at run time from raw bytes and from PNG data, and checks the colours read back
 * and the size limits on decoding. The functions that make a texture return a Ref, which is empty
 * when the input is refused. The engine's RuntimeTextureStore counts the textures that were made.
 */
#include "engine/render/RuntimeTexture.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

TEST_F(EngineTest, RuntimeTexturePixelFormatsReadBackAsColours) {
  // The upper five bits hold red in this format, and here all five are set.
  const uint8_t red565[] = {0x00, 0xF8};  // little-endian 0xF800
  const uint8_t teal24[] = {0, 128, 128};
  Ref<RuntimeTexture> a = RuntimeTexture::Create("a", 1, 1, PixelFormat::RGB565, red565);
  Ref<RuntimeTexture> b = RuntimeTexture::Create("b", 1, 1, PixelFormat::RGB24, teal24);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetPixel(0, 0), Color::Red());
  EXPECT_EQ(Color32(b->GetPixel(0, 0)).g, 128);
  EXPECT_EQ(b->GetPixel(0, 0).a, 1.0f);
  RuntimeTexture::Destroy(a);
  EXPECT_FALSE(a);
}

TEST_F(EngineTest, DecodeWithLimitsRefusesAnImageAboveThemFromItsHeader) {
  Texture wide("wide", 300, 2);
  const std::vector<uint8_t> png = wide.EncodeToPng();
  int32_t w = 0, h = 0;
  ASSERT_TRUE(RuntimeTexture::ReadSize(png, w, h));
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 2);
  const uint8_t junk[] = {1, 2, 3};
  EXPECT_FALSE(RuntimeTexture::ReadSize(junk, w, h));

  EXPECT_FALSE(RuntimeTexture::Decode("capped", png, 299, 1000));
  EXPECT_EQ(CountLines(LogType::Error, "300x2, more than 299x1000"), 1);
  EXPECT_FALSE(RuntimeTexture::Decode("capped", png, 1000, 1));
  // The limits are inclusive, so an image of exactly 300x2 is accepted.
  Ref<RuntimeTexture> fits = RuntimeTexture::Decode("fits", png, 300, 2);
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits->Width(), 300);
  EXPECT_EQ(Engine::Current().Service<RuntimeTextureStore>().Count(), 1u);
}

}  // namespace
}  // namespace engine::testing
