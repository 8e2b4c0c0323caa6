/*
 * Checks that the two row orders of a texture agree: SetPixel and GetPixel count y from the
 * bottom, while Pixels() and the encoded PNG start with the top row. Each test marks opposite
 * corners, so a vertical flip would move the colours and be noticed. Encoded data is read back
 * through stb_image in one test, and through Resources::Load and RuntimeTexture::Decode in the
 * other.
 */
#include "engine/render/Texture.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/content/Resources.h"
#include "engine/render/RuntimeTexture.h"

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
  // Asking for 4 channels gives RGBA bytes whatever the file stores. The buffer belongs to the
  // caller until stbi_image_free.
  uint8_t* decoded = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &n, 4);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  const uint8_t topRight[4] = {0, 0, 255, 255};
  const uint8_t bottomLeft[4] = {255, 0, 0, 255};
  // With 4 bytes a pixel and 2 pixels a row, offset 4 is the top right pixel and offset 8 the
  // bottom left one.
  EXPECT_EQ(std::memcmp(decoded + 4, topRight, 4), 0);
  EXPECT_EQ(std::memcmp(decoded + 8, bottomLeft, 4), 0);
  stbi_image_free(decoded);

  EXPECT_TRUE(Texture("empty", 0, 0).EncodeToPng().empty());
}

// Loaded and decoded images keep their pixels as RGBA bytes, top row first.
TEST_F(TextureTest, LoadedAndDecodedImagesKeepTheirPixelsTopRowFirst) {
  Texture source("made", 2, 3);
  source.SetPixel(0, 2, Color::Red());   // top left
  source.SetPixel(1, 0, Color::Blue());  // bottom right
  const std::vector<uint8_t> png = source.EncodeToPng();
  const auto root =
      std::filesystem::temp_directory_path() / ("pelk-tex-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "Resources");
  std::ofstream(root / "Resources" / "picture.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  engine.Service<ResourceService>().SetContentRoot(root);

  const Ref<Texture> loaded = Resources::Load<Texture>("picture");
  const Ref<RuntimeTexture> decoded = RuntimeTexture::Decode("decoded", png);
  const uint8_t bgra[] = {1, 2, 3, 4, 5, 6, 7, 8};  // two RGBA32 pixels, bottom row first
  const Ref<RuntimeTexture> raw = RuntimeTexture::Create("raw", 1, 2, PixelFormat::RGBA32, bgra);
  for (const Texture* t :
       {static_cast<const Texture*>(loaded.Get()), static_cast<const Texture*>(decoded.Get())}) {
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->Pixels().size(), 2u * 3u * 4u);
    EXPECT_EQ(t->Pixels()[0], 255);          // red at the top left
    // Pixel 5 is the last of 2 * 3, and blue is the third of its four bytes.
    EXPECT_EQ(t->Pixels()[5 * 4 + 2], 255);  // blue at the end
    EXPECT_EQ(t->GetPixel(0, 2), Color::Red());
  }
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->Pixels()[0], 5);  // the top row is the second given
  // Six RGBA pixels need 24 bytes, so a buffer of 5 is refused.
  EXPECT_FALSE(source.SetPixels(std::vector<uint8_t>(5)));
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace engine
