/*
 * Checks Gzip and Gunzip together, with most weight on what Gunzip refuses. The caller passes a
 * cap on the unpacked size, and passing it gives nullopt instead of a shortened result. Round
 * trips set the exact limit; joined members, oversized, cut and damaged inputs then probe it and
 * the format checks.
 */
#include "engine/io/Gzip.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

std::vector<uint8_t> Noise(std::size_t n) {
  // The fixed seed gives the same bytes on every run, and they hardly compress.
  std::mt19937 generator(7);
  std::vector<uint8_t> bytes(n);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(generator());
  return bytes;
}

std::vector<uint8_t> Repetitive(std::size_t n) {
  std::vector<uint8_t> bytes(n);
  // The phrase is 17 characters long, so the modulo repeats it without its terminator.
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>("rail and trolley "[i % 17]);
  return bytes;
}

// A high-water mark that never falls, in KiB on Linux, so a test can use only the growth between
// two readings.
long PeakResidentKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(GzipTest, RoundTripsUpToAnExactCap) {
  const std::vector<uint8_t> cases[] = {{}, Bytes("hello"), Noise(1 << 20), Repetitive(300000)};
  for (const std::vector<uint8_t>& plain : cases) {
    SCOPED_TRACE(plain.size());
    const std::vector<uint8_t> packed = Gzip(plain);
    // The gzip format takes a 10-byte header and an 8-byte trailer, even around empty data.
    ASSERT_GE(packed.size(), 18u);
    EXPECT_EQ(packed[0], 0x1F);
    EXPECT_EQ(packed[1], 0x8B);
    EXPECT_EQ(Gunzip(packed, plain.size()), plain);
    // With an empty input, size() - 1 would wrap round to a huge cap.
    if (!plain.empty()) {
      EXPECT_EQ(Gunzip(packed, plain.size() - 1), std::nullopt);
    }
  }
}

TEST(GzipTest, CompressesRepetitiveData) {
  EXPECT_LT(Gzip(Repetitive(300000)).size(), 5000u);
}

TEST(GzipTest, JoinsConcatenatedMembers) {
  std::vector<uint8_t> packed = Gzip(Bytes("first, "));
  const std::vector<uint8_t> empty = Gzip({});
  const std::vector<uint8_t> second = Gzip(Bytes("second"));
  packed.insert(packed.end(), empty.begin(), empty.end());
  packed.insert(packed.end(), second.begin(), second.end());
  EXPECT_EQ(Gunzip(packed, 1000), Bytes("first, second"));
  // The cap covers the members together: 7 + 6 bytes make 13, so 12 is too small although each
  // part would fit alone.
  EXPECT_EQ(Gunzip(packed, 12), std::nullopt);
}

TEST(GzipTest, RefusesAZipBombWithoutInflatingIt) {
  // 100 MB of zeros as 100 members of 1 MB each, about 100 KB packed.
  const std::vector<uint8_t> member = Gzip(std::vector<uint8_t>(1 << 20));
  std::vector<uint8_t> bomb;
  for (int i = 0; i < 100; ++i) bomb.insert(bomb.end(), member.begin(), member.end());
  ASSERT_LT(bomb.size(), 200000u);

  const long peakBefore = PeakResidentKib();
  // The cap is exactly the size of one member, so it is the second that goes over. Growth under 32
  // MiB shows that the full 100 MiB was not unpacked first.
  EXPECT_EQ(Gunzip(bomb, 1 << 20), std::nullopt);
  EXPECT_LT(PeakResidentKib() - peakBefore, 32 * 1024);
}

// Here no member boundary offers a place to stop, so the cap has to hold in the middle of a
// member.
TEST(GzipTest, RefusesOneLargeMemberPastTheCap) {
  const std::vector<uint8_t> packed = Gzip(std::vector<uint8_t>(20 << 20));
  EXPECT_EQ(Gunzip(packed, 1 << 20), std::nullopt);
}

TEST(GzipTest, RefusesTruncatedInput) {
  const std::vector<uint8_t> packed = Gzip(Noise(100000));
  // The cuts leave nothing, part of the header, the bare header, half the data, everything but the
  // trailer, and all but the last byte. Empty input is refused too.
  for (const std::size_t keep : {std::size_t{0}, std::size_t{1}, std::size_t{10}, packed.size() / 2,
                                 packed.size() - 8, packed.size() - 1}) {
    SCOPED_TRACE(keep);
    EXPECT_EQ(Gunzip(std::span(packed).first(keep), 1 << 20), std::nullopt);
  }
}

TEST(GzipTest, RefusesCorruptInput) {
  const std::vector<uint8_t> good = Gzip(Repetitive(10000));
  // Works on a copy, so each case has one fault. The trailer is four bytes of CRC and then four of
  // length, so size - 6 falls in the first and size - 2 in the second.
  auto flipped = [&good](std::size_t at) {
    std::vector<uint8_t> bad = good;
    bad[at] ^= 0x55;
    return bad;
  };
  std::vector<uint8_t> trailing = good;
  // Bytes after the last member are refused, even a single zero that might pass for padding.
  trailing.push_back(0x00);
  std::vector<uint8_t> trailingText = good;
  for (const char c : std::string_view("junk")) trailingText.push_back(static_cast<uint8_t>(c));

  const std::vector<uint8_t> cases[] = {
      Bytes("plain text, not gzip at all"),
      Noise(4096),
      flipped(0),                // magic
      flipped(good.size() / 2),  // deflate data
      flipped(good.size() - 6),  // CRC
      flipped(good.size() - 2),  // length
      trailing,
      trailingText,
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Gunzip(cases[i], 1 << 20), std::nullopt);
  }
}

}  // namespace
}  // namespace engine
