/*
 * Compares the MD5 and SHA-256 functions with known digests, once through the function that
 * returns hex and once through the raw digest passed to ToHex, so both routes must agree.
 */
#include "engine/io/Md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(Md5Test, RfcVectors) {
  const struct {
    std::string input;
    std::string hex;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
       "0",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Md5Hex(c.input), c.hex);
    // The input goes in as a string above and as bytes here, under one expected value.
    const std::vector<uint8_t> bytes(c.input.begin(), c.input.end());
    EXPECT_EQ(ToHex(Md5(bytes)), c.hex);
  }
}

TEST(Md5Test, DigestBytesMatchTheHexForm) {
  const Md5Digest digest = Md5(std::string_view("abc"));
  // The digest of "abc" is written 9001...7f72, so index 0 is the leftmost hex pair and 15 the
  // last.
  EXPECT_EQ(digest[0], 0x90);
  EXPECT_EQ(digest[1], 0x01);
  EXPECT_EQ(digest[15], 0x72);
}

TEST(Sha256Test, StandardVectors) {
  // The third input is 56 bytes long: with its padding and 8-byte length it no longer fits one
  // 64-byte block.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (auto [input, hex] : cases) {
    SCOPED_TRACE(input);
    const std::vector<uint8_t> bytes(input.begin(), input.end());
    EXPECT_EQ(Sha256Hex(bytes), hex);
    EXPECT_EQ(ToHex(Sha256(bytes)), hex);
  }
}

}  // namespace
}  // namespace engine
