/*
 * Pins the type and precision of the tuning constants, so that a change to double or to another
 * value fails here.
 */
#include "game/gameplay/Constants.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

static_assert(std::is_same_v<decltype(Constants::JumpTime), const float>);

// The tuning values are the nearest 32-bit floats, not the decimal values.
TEST(ConstantsTest, TimesAndRatesAreThirtyTwoBitFloats) {
  const struct {
    float value;
    double decimal;
  } cases[] = {{Constants::SwitchTime, 0.45},     {Constants::DuckTime, 0.8},
               {Constants::JumpTime, 0.6},        {Constants::BigJumpTime, 1.4},
               {Constants::PlayerSpeedLx, 0.003}, {Constants::TiltHysteresis, 0.12},
               {Constants::TiltThreshold, 0.09}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.value, float(c.decimal));
    // None of these decimals has an exact binary form, so the widened float must differ from the
    // double.
    EXPECT_NE(double(c.value), c.decimal);
  }
  // The sum is compared exactly, without a tolerance.
  EXPECT_EQ(Constants::CameraStartForward + Constants::CameraOffsetZ, 12.25f);
}

}  // namespace
