#include "engine/render/RuntimeTexture.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

TEST_F(EngineTest, RuntimeTexturePixelFormatsReadBackAsColours) {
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

}  // namespace
}  // namespace engine::testing
