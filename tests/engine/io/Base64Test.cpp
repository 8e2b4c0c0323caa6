/*
 * Checks Base64 in both directions: known pairs, a round trip of all byte values, and the
 * strictness of decoding. A refused text gives nullopt, which is distinct from the empty vector
 * that an empty text decodes to.
 */
#include "engine/io/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(Base64Test, RfcVectorsEncodeAndDecode) {
  const struct {
    std::string plain;
    std::string encoded;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    // The text and byte overloads must agree on the same input.
    EXPECT_EQ(Base64Encode(c.plain), c.encoded);
    EXPECT_EQ(Base64Encode(Bytes(c.plain)), c.encoded);
    EXPECT_EQ(Base64Decode(c.encoded), Bytes(c.plain));
  }
}

TEST(Base64Test, EveryByteValueRoundTrips) {
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  const std::string encoded = Base64Encode(all);
  EXPECT_NE(encoded.find('+'), std::string::npos);
  EXPECT_NE(encoded.find('/'), std::string::npos);
  EXPECT_EQ(Base64Decode(encoded), all);
  // The bits 11111011 11111111 split into 62, 63 and, padded with two zero bits, 60. Those are
  // '+', '/' and '8', and one '=' fills the group of four.
  EXPECT_EQ(Base64Encode(std::vector<uint8_t>{0xFB, 0xFF}), "+/8=");
}

// Space, tab, CR and LF are skipped wherever they stand, even between padding and the end. Text of
// nothing else decodes to no bytes, which is a success.
TEST(Base64Test, DecodeSkipsWhitespace) {
  const struct {
    std::string encoded;
    std::string plain;
  } cases[] = {
      {"Zm9v\r\nYmFy", "foobar"}, {" Z m 9 v ", "foo"}, {"\tZg==\n", "f"},
      {"Zm8=  \r\n", "fo"},       {" \n\t\r", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.encoded));
    EXPECT_EQ(Base64Decode(c.encoded), Bytes(c.plain));
  }
}

TEST(Base64Test, DecodeRejectsMalformedInput) {
  // These are std::string so that an embedded NUL survives. "Zh==" fails because h is 100001: its
  // upper two bits finish the byte, and the lower four, 0001, should be zero. Accepting it would
  // give "f" a second spelling.
  const std::string cases[] = {
      "Zg",          // padding missing
      "Zg=",         // padding short
      "Zm9",         // length not a multiple of four
      "Z===",        // too much padding
      "====",        //
      "=Zg=",        // padding first
      "Zg=a",        // data inside the padding
      "Zg==Zg==",    // data after the end
      "Zg===",       //
      "Zh==",        // leftover bits set
      "Zm9=",        //
      "Zm9v!",       // outside the alphabet
      "Zm9v-_8=",    // URL-safe alphabet
      "Zm9v\vYmFy",  // vertical tab is not skipped
      std::string("Zm9v\0", 5),
      "Zm9v\xC3\xA9",
  };
  for (const std::string& encoded : cases) {
    SCOPED_TRACE(testing::PrintToString(encoded));
    EXPECT_EQ(Base64Decode(encoded), std::nullopt);
  }
}

}  // namespace
}  // namespace engine
