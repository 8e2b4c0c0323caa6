/*
 * Covers arithmetic on float colours and their conversion to and from byte colours. Float channels
 * may leave the range 0 to 1 during arithmetic; clamping happens on the way to bytes.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

// Alpha is treated like the other channels, so adding two opaque colours gives alpha 2. Lerp
// clamps its factor, not the channels.
TEST(ColorTest, LerpClampsAndArithmeticIsPerChannel) {
  EXPECT_TRUE(Color::Lerp(Color::Black(), Color::White(), 0.5f) == Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_TRUE(Color::Lerp(Color::Black(), Color::White(), 2.0f) == Color::White());
  EXPECT_TRUE(Color::LerpUnclamped(Color::Clear(), Color(1, 1, 1, 1), 2.0f) == Color(2, 2, 2, 2));
  EXPECT_TRUE(Color::Red() + Color::Blue() == Color(1, 0, 1, 2));
  EXPECT_TRUE(Color(0.2f, 0.4f, 0.6f, 1) * 2.0f == Color(0.4f, 0.8f, 1.2f, 2));
  EXPECT_TRUE(Color::Red() * Color::Gray() == Color(0.5f, 0, 0, 1));
  EXPECT_TRUE(Color::White() - Color::Cyan() == Color(1, 0, 0, 0));
  EXPECT_TRUE(Color::Yellow() == Color(1, 1, 0, 1));
  EXPECT_TRUE(Color::Magenta() != Color::Cyan());
  EXPECT_EQ(Color::Clear().a, 0.0f);
}

// Channels are scaled by 255 and rounded to the nearest: 0.5 gives 127.5 and so 128, 0.499 gives
// 127.2 and so 127. NaN becomes 0.
TEST(ColorTest, FloatToByteRoundsAndClamps) {
  struct Case {
    float channel;
    int byte;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {0.0f, 0},   {1.0f, 255}, {0.5f, 128},        {0.2f, 51},    {0.499f, 127}, {-1.0f, 0},
      {2.0f, 255}, {nan, 0},    {1.0f / 255.0f, 1}, {0.998f, 254},  // 254.49 rounds down
  };
  for (const Case& c : cases) {
    const Color32 b = Color(c.channel, c.channel, c.channel, c.channel);
    EXPECT_EQ(b.r, c.byte) << c.channel;
    EXPECT_EQ(b.a, c.byte) << c.channel;
  }
  const Color back = Color32(255, 0, 51, 128);
  EXPECT_TRUE(back == Color(1, 0, 0.2f, 128.0f / 255.0f));
  // Every byte survives the round trip.
  for (int v = 0; v < 256; ++v) {
    // The counter is an int because a byte would wrap to 0 after 255 and the loop would never end.
    const auto byte = static_cast<std::uint8_t>(v);
    const Color32 again = Color(Color32(byte, byte, byte, byte));
    EXPECT_EQ(again.g, byte);
  }
}

}  // namespace
}  // namespace engine
