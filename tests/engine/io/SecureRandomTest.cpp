#include "engine/io/SecureRandom.h"

#include <gtest/gtest.h>

#include <set>

namespace engine {
namespace {

TEST(SecureRandomTest, AnswersTheRequestedLength) {
  for (const std::size_t n : {0u, 1u, 31u, 100000u}) {
    EXPECT_EQ(SecureRandomBytes(n).size(), n);
  }
}

TEST(SecureRandomTest, DrawsDifferAndSpreadOverAllByteValues) {
  EXPECT_NE(SecureRandomBytes(32), SecureRandomBytes(32));
  const std::vector<uint8_t> bytes = SecureRandomBytes(8192);
  const std::set<uint8_t> distinct(bytes.begin(), bytes.end());
  EXPECT_GT(distinct.size(), 240u);  // a given value is missing with odds near 1e-14
}

}  // namespace
}  // namespace engine
