/*
 * Checks SecureRandomBytes in both its forms, one returning an optional vector of the requested
 * length and one filling a caller's array, then samples the output for variety.
 */
#include "engine/io/SecureRandom.h"

#include <gtest/gtest.h>

#include <set>

namespace engine {
namespace {

TEST(SecureRandomTest, AnswersTheRequestedLengthWithItsStatus) {
  // Zero is a valid request, answered with an empty vector rather than nullopt.
  for (const std::size_t n : {0u, 1u, 31u, 100000u}) {
    const auto bytes = SecureRandomBytes(n);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), n);
  }
  uint8_t into[16] = {};
  EXPECT_TRUE(SecureRandomBytes(into));
}

TEST(SecureRandomTest, DrawsDifferAndSpreadOverAllByteValues) {
  EXPECT_NE(SecureRandomBytes(32), SecureRandomBytes(32));
  const std::vector<uint8_t> bytes = SecureRandomBytes(8192).value();
  const std::set<uint8_t> distinct(bytes.begin(), bytes.end());
  EXPECT_GT(distinct.size(), 240u);  // a given value is missing with odds near 1e-14
}

}  // namespace
}  // namespace engine
