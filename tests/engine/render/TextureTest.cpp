#include "engine/render/Texture.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstring>

#include "tests/engine/EngineTest.h"

namespace engine {
namespace {

class TextureTest : public testing::EngineTest {};

TEST_F(TextureTest, PixelsRoundTripThroughPngWithTheTopRowFirst) {
  Texture t("made", 2, 2);
  EXPECT_EQ(t.GetPixel(0, 0), Color::Clear());
  t.SetPixel(0, 0, Color::Red());    // bottom left
  t.SetPixel(1, 1, Color::Blue());   // top right
  t.SetPixel(2, 0, Color::Green());  // outside: ignored
  EXPECT_EQ(t.GetPixel(0, 0), Color::Red());
  EXPECT_EQ(t.GetPixel(5, 5), Color::Clear());

  const std::vector<uint8_t> png = t.EncodeToPng();
  int w = 0, h = 0, n = 0;
  uint8_t* decoded = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &n, 4);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  const uint8_t topRight[4] = {0, 0, 255, 255};
  const uint8_t bottomLeft[4] = {255, 0, 0, 255};
  EXPECT_EQ(std::memcmp(decoded + 4, topRight, 4), 0);
  EXPECT_EQ(std::memcmp(decoded + 8, bottomLeft, 4), 0);
  stbi_image_free(decoded);

  EXPECT_TRUE(Texture("empty", 0, 0).EncodeToPng().empty());
}

}  // namespace
}  // namespace engine
