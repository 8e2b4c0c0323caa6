// The scrambling of bodies: the key generator's known answers, its seeding from the clock, and
// scrambled traffic end to end with the stand-in.

#include <chrono>

#include "engine/core/TimeZone.h"
#include "game/online/client/GenericConfiguration.h"
#include "tests/game/online/dusknet/DuskNetTestSupport.h"

namespace dusknet_test {
namespace {

using DuskNetClient::GenericConfiguration::Core::GetGenericConfiguration;
using engine::LogType;
using Mode = EncryptedDuskNetter::CompressionMode;

std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// The buffer holds two digits and the terminating null. The zero padding keeps two characters per
// byte, so 0x05 prints as "05" and a known answer compares position by position.
std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  char two[3];
  for (uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    out += two;
  }
  return out;
}

TEST(DuskNetRandomTest, KnownAnswers) {
  DuskNetRandom small;
  small.ReSeed(std::vector<int32_t>{1, 2, 3, 4});
  // By hand, with shifts of 11 to the left and of 8 and 19 to the right: 1 ^ (1 << 11) is 2049,
  // 2049 ^ (2049 >> 8) is 2057, and 2057 ^ 4 is 2061. That result becomes the last word of the
  // state, so the next draw mixes 2 with 2061.
  EXPECT_EQ(small.Next(), 2061);
  EXPECT_EQ(small.Next(), 6175);
  EXPECT_EQ(small.Next(), 4);

  // The sign bit is copied in by both right shifts.
  DuskNetRandom wide;
  wide.ReSeed("80000000ffffffff0000000112345678");
  EXPECT_EQ(uint32_t(wide.x), 0x80000000u);
  EXPECT_EQ(wide.y, -1);
  EXPECT_EQ(wide.ExportSeedHash(), "80000000ffffffff0000000112345678");
  // The left shift drops the only bit of 0x80000000, and the right shift by 8 gives 0xff800000, so
  // the first word mixes to 0x7f800000. The last word gives 0x12345678 ^ 0x246 = 0x1234543e, and
  // both together 0x6db4543e. With unsigned shifts the answer would be 0x92b4543e.
  EXPECT_EQ(uint32_t(wide.Next()), 0x6db4543eu);
  EXPECT_EQ(uint32_t(wide.Next()), 0x6db45e70u);
  EXPECT_EQ(uint32_t(wide.Next()), 0x6db45bcfu);

  // Each draw covers four bytes, high byte first: "{" is 0x7b, and 0x7b ^ 0x6d is 0x16. The nine
  // bytes use two whole draws and the top byte of the third, where "}" gives 0x7d ^ 0x6d = 0x10.
  EXPECT_EQ(Hex(EncryptedDuskNetter::Encrypt(Bytes(R"({"r": []})"),
                                             "80000000ffffffff0000000112345678", Mode::Compress)),
            "1696261c5794052d10");
}

TEST(DuskNetRandomTest, SeedsThatAreRefused) {
  struct Case {
    const char* name;
    std::string hex;
    std::string message;
  };
  // The last four strings are 32 characters long, so the length check lets them through and the
  // digit parser has to refuse them. A sign, "0x" and a leading blank are things the C library's
  // number parsers would accept.
  const Case cases[] = {
      {"31 digits", std::string(31, '1'), "Seed hash must be 32 hex characters exactly"},
      {"all zeros", std::string(32, '0'), "Seed hash must be non zero"},
      {"a sign", "+" + std::string(31, '1'), ""},
      {"0x", "0x" + std::string(30, '1'), ""},
      {"a blank", " " + std::string(31, '1'), ""},
      {"not hex", std::string(31, '1') + "g", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DuskNetRandom generator;
    try {
      generator.ReSeed(c.hex);
      ADD_FAILURE() << "accepted";
    } catch (const DuskNetRandom::SeedNotAcceptableException& e) {
      EXPECT_EQ(e.Message(), c.message);
    } catch (const std::invalid_argument&) {
      EXPECT_EQ(c.message, "");
    }
  }
  DuskNetRandom generator;
  EXPECT_THROW(generator.ReSeed(std::vector<int32_t>{1, 2, 3}),
               DuskNetRandom::SeedNotAcceptableException);
}

TEST(DuskNetRandomTest, ScramblingRoundTrips) {
  const std::vector<uint8_t> body = Bytes(R"({"r": [{"$classname":"x"}]})");
  const std::string key = "Z0123456789abcdef0123456789abcdef";
  auto scrambled = EncryptedDuskNetter::Encrypt(body, key, Mode::Compress);
  EXPECT_NE(scrambled, body);
  EXPECT_EQ(EncryptedDuskNetter::Encrypt(scrambled, key, Mode::Decompress), body);
  // Without "Z", XOR only, its own inverse; a lower-case "z" is not compression.
  const std::string plain = key.substr(1);
  auto once = EncryptedDuskNetter::Encrypt(body, plain, Mode::Compress);
  EXPECT_EQ(once.size(), body.size());
  EXPECT_EQ(EncryptedDuskNetter::Encrypt(once, plain, Mode::Compress), body);
  // The "z" stays part of the seed, which then has 33 characters instead of 32.
  EXPECT_THROW(EncryptedDuskNetter::Encrypt(body, "z" + plain, Mode::Compress),
               DuskNetRandom::SeedNotAcceptableException);
  // An empty reply with a valid key decodes to nothing.
  EXPECT_TRUE(EncryptedDuskNetter::Encrypt({}, plain, Mode::Decompress).empty());
}

class ObfuscationTest : public DuskNetTest {
 protected:
  ObfuscationTest() { AddSpool(); }
};

TEST_F(ObfuscationTest, TheClockSeedsTheKeyAndEveryEnvelopeStepsIt) {
  // 638396640000000000 local ticks: 2024-01-01 00:00 in a zone at UTC.
  engine.GetClock().SetTimeZone(engine::TimeZone::Utc());
  // The clock must be set before the netter is made, because the key generator takes its seed at
  // that moment.
  engine.GetClock().SetWallClock(1704067200000);
  ASSERT_EQ(engine.GetClock().LocalNowTicks(), 638396640000000000);
  auto netter = MakeNetter(Nodes({0}));
  // The ticks are 0x08dc0a5c9900c000: their low half is the first word of the seed and their high
  // half the second.
  EXPECT_EQ(netter->ObfuscKeyGenerator.ExportSeedHash(), "9900c00008dc0a5c03c500009024b5a4");

  // Encryption off: each envelope steps once and sends no key.
  netter->Send(std::make_shared<GetGenericConfiguration>());
  // One step moves the last three words to the front and appends the new draw, 0f448760. The step
  // happens inside Send, before a frame runs.
  EXPECT_EQ(netter->GetEncryptionKey(), "Z08dc0a5c03c500009024b5a40f448760");
  netter->Send(std::make_shared<GetGenericConfiguration>());
  EXPECT_NE(netter->GetEncryptionKey(), "Z08dc0a5c03c500009024b5a40f448760");
  ASSERT_TRUE(Drain());
  auto log = server.ApiRequests();
  ASSERT_EQ(log.size(), 2u);
  for (const auto& r : log) EXPECT_EQ(r.Header("obfusc"), nullptr);
}

TEST_F(ObfuscationTest, WithEncryptionTheServerUnscramblesTheBody) {
  auto netter = MakeNetter(Nodes({0}));
  netter->EncryptionEnabled = true;
  auto request = std::make_shared<GetGenericConfiguration>();
  const std::string text = "{\"r\": [" + request->Serialise() + "]}";
  netter->Send(request);
  // Read the key before another Send, which would step it. It has 33 characters, "Z" and 32
  // digits, and must equal the header that travels with this body.
  const std::string key = netter->GetEncryptionKey();
  ASSERT_TRUE(Drain());
  auto log = server.ApiRequests();
  ASSERT_EQ(log.size(), 1u);
  ASSERT_NE(log[0].Header("obfusc"), nullptr);
  EXPECT_EQ(*log[0].Header("obfusc"), key);
  EXPECT_EQ(key.size(), 33u);
  EXPECT_NE(log[0].body, text);
  EXPECT_EQ(log[0].plainBody, text);
  EXPECT_NE(request->dusknetResponse, nullptr);
}

TEST_F(ObfuscationTest, ScrambledRepliesAreReadWhateverTheFlagAndBadKeysLoseTheBatch) {
  struct Case {
    const char* name;
    backend::Mode mode;
    bool readable;
  };
  const Case cases[] = {
      {"with Z", backend::Mode::ScrambledZ, true},
      {"without Z", backend::Mode::ScrambledPlain, true},
      {"header in lower case", backend::Mode::ScrambledLowerCaseHeader, true},
      {"31 digits", backend::Mode::ObfuscShort, false},
      {"all zeros", backend::Mode::ObfuscZero, false},
      {"not hex", backend::Mode::ObfuscNonHex, false},
      {"a gzip bomb", backend::Mode::GzipBomb, false},
  };
  for (const Case& c : cases) {
    for (bool encryption : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (encryption ? " encrypting" : ""));
      // The mode is set before the netter exists, so it also meets the netter's first traffic. The
      // Drain and the clearing of the lines below keep that out of the counts.
      server.SetMode(0, {c.mode});
      auto netter = MakeNetter(Nodes({0}));
      netter->EncryptionEnabled = encryption;
      ASSERT_TRUE(Drain());
      lines.clear();
      auto request = std::make_shared<GetGenericConfiguration>();
      int calls = 0;
      netter->Send(request);
      request->dusknetRequestCompleteCallback = [&](DuskNetRequest&) { ++calls; };
      const auto start = SteadyClock::now();
      ASSERT_TRUE(Drain());
      // The time is printed and not asserted, and only for one of the two runs.
      if (c.mode == backend::Mode::GzipBomb && encryption)
        std::printf("[ timing ] the capped inflate of a gzip bomb, with the frames: %lld ms\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               SteadyClock::now() - start)
                                               .count()));
      EXPECT_EQ(calls, c.readable ? 1 : 0);
      EXPECT_EQ(CountLines(LogType::Exception), c.readable ? 0 : 1);
    }
  }
}

}  // namespace
}  // namespace dusknet_test
