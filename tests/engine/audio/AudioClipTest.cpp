/*
 * Checks how AudioClip reads WAV bytes and what it reports when they are wrong. A test sets fields
 * on a Wav, turns them into file bytes in memory and hands those to AudioClip::FromWav. The
 * good-file tests compare names, lengths and decoded samples. The table test feeds in broken
 * files, some spelled out by hand and others made by With, and expects a null clip and a single
 * error for each. The log lines collected by the fixture are shared state, so they are cleared
 * before each broken case.
 */
#include "engine/audio/AudioClip.h"

#include <functional>
#include <string>

#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

// A WAV file written field by field, so tests can break any one of them.
struct Wav {
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 8000;
  uint16_t bits = 16;
  int blockAlignFix = 0;  // added to the right block size
  std::vector<uint8_t> data;
  bool withFmt = true;
  bool withData = true;
  std::string extraChunk;  // an odd-sized chunk before the data, when set
  int dataSizeFix = 0;     // added to the data chunk's stated size
  // The size the fmt chunk states. Its fields take 16 bytes: a larger value adds zeros after them,
  // while a smaller one, such as 14, changes the stated size alone and still leaves 16 bytes in
  // place.
  uint32_t fmtSize = 16;

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out;
    auto u16 = [&](uint32_t v) {
      out.push_back(uint8_t(v));
      out.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
      u16(v & 0xFFFF);
      u16(v >> 16);
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    u32(0);  // patched below
    tag("WAVE");
    if (withFmt) {
      tag("fmt ");
      u32(fmtSize);
      u16(format);
      u16(channels);
      u32(rate);
      u32(rate * channels * bits / 8);
      // Bytes in one frame: mono at 16 bits gives 1 * 16 / 8 = 2, and a fix of 1 makes it the
      // wrong value 3 that the "block size" case looks for.
      u16(uint32_t(channels * bits / 8 + blockAlignFix));
      u16(bits);
      for (uint32_t i = 16; i < fmtSize; ++i) out.push_back(0);
    }
    if (!extraChunk.empty()) {
      tag("LIST");
      u32(uint32_t(extraChunk.size()));
      out.insert(out.end(), extraChunk.begin(), extraChunk.end());
      // RIFF chunks start on even offsets. The pad byte is not part of the stated size: "odd"
      // states 3 but takes 4 bytes.
      if (extraChunk.size() % 2) out.push_back(0);
    }
    if (withData) {
      tag("data");
      // The sum is done in int so that a negative fix would work too. With 4 bytes of data and a
      // fix of 10 the chunk claims 14 bytes, which runs past the end of the file.
      u32(uint32_t(int(data.size()) + dataSizeFix));
      out.insert(out.end(), data.begin(), data.end());
    }
    // The RIFF size leaves out its own tag and size field, hence the 8. It is known only once the
    // chunks are written, so bytes 4 to 7 are filled in last, low byte first.
    const uint32_t riff = uint32_t(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = uint8_t(riff >> (8 * i));
    return out;
  }
};

class AudioClipTest : public EngineTest {};

TEST_F(AudioClipTest, ReadsSixteenBitStereo) {
  Wav wav;
  wav.channels = 2;
  wav.rate = 4;
  // Four frames: (0, max), (min, 0), (16384, -16384), (0, 0).
  wav.data = {0, 0, 0xFF, 0x7F, 0x00, 0x80, 0, 0, 0x00, 0x40, 0x00, 0xC0, 0, 0, 0, 0};
  wav.extraChunk = "odd";  // skipped, with its pad byte
  auto clip = AudioClip::FromWav(wav.Bytes(), "Sounds/coin.wav");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Name(), "coin");
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_EQ(clip->Frequency(), 4);
  EXPECT_EQ(clip->SampleFrames(), 4);
  EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
  // 16-bit samples are divided by 32768, so the lowest value gives exactly -1 while the highest,
  // 32767, stays just under 1.
  const std::vector<float> expected = {0, 32767 / 32768.0f, -1, 0, 0.5f, -0.5f, 0, 0};
  EXPECT_EQ(std::vector<float>(clip->Samples().begin(), clip->Samples().end()), expected);
  EXPECT_EQ(CountLines(LogType::Error), 0);
}

TEST_F(AudioClipTest, ReadsEightBitMono) {
  Wav wav;
  wav.bits = 8;
  wav.rate = 8000;
  // 8-bit WAV samples are unsigned with silence at 128: 0 becomes (0 - 128) / 128 = -1 and 255
  // becomes 127 / 128.
  wav.data.assign(4000, 128);
  wav.data[0] = 0;
  wav.data[1] = 255;
  wav.data.push_back(7);  // odd data size: the data chunk is last, no pad needed
  auto clip = AudioClip::FromWav(wav.Bytes(), "beep");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Name(), "beep");
  EXPECT_EQ(clip->Channels(), 1);
  EXPECT_EQ(clip->SampleFrames(), 4001);
  EXPECT_NEAR(clip->Length(), 4001 / 8000.0, 1e-7);
  EXPECT_EQ(clip->Samples()[0], -1);
  EXPECT_EQ(clip->Samples()[1], 127 / 128.0f);
  EXPECT_EQ(clip->Samples()[2], 0);
}

TEST_F(AudioClipTest, MetadataClipHasLengthButNoSamples) {
  auto clip = AudioClip::Make("Music/theme.ogg", 93.5f);
  EXPECT_EQ(clip->Name(), "theme");
  EXPECT_EQ(clip->Length(), 93.5f);
  EXPECT_TRUE(clip->Samples().empty());
  // A negative length still gives a clip, with length 0 and one error that names it.
  EXPECT_EQ(AudioClip::Make("bad", -1)->Length(), 0);
  EXPECT_EQ(CountLines(LogType::Error, "bad"), 1);
}

struct BrokenWav {
  const char* name;
  std::function<std::vector<uint8_t>()> bytes;
  const char* error;
};

// Starts from a valid mono 16-bit file of two frames, so whatever the change does is the one
// reason for the reader to refuse it.
std::vector<uint8_t> With(std::function<void(Wav&)> change) {
  Wav wav;
  wav.data = {1, 2, 3, 4};
  change(wav);
  return wav.Bytes();
}

TEST_F(AudioClipTest, BrokenFilesAnswerNothingWithTheReason) {
  const BrokenWav cases[] = {
      {"empty", [] { return std::vector<uint8_t>{}; }, "too short"},
      {"header only", [] { return std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 0}; }, "too short"},
      {"not riff",
       [] {
         auto b = With([](Wav&) {});
         b[0] = 'X';
         return b;
       },
       "not a RIFF WAVE file"},
      {"not wave",
       [] {
         auto b = With([](Wav&) {});
         b[8] = 'A';
         return b;
       },
       "not a RIFF WAVE file"},
      {"no fmt", [] { return With([](Wav& w) { w.withFmt = false; }); }, "no fmt chunk"},
      {"no data", [] { return With([](Wav& w) { w.withData = false; }); }, "no data chunk"},
      {"short fmt", [] { return With([](Wav& w) { w.fmtSize = 14; }); }, "fmt chunk is too short"},
      {"float samples", [] { return With([](Wav& w) { w.format = 3; }); }, "not PCM (format 3)"},
      {"surround", [] { return With([](Wav& w) { w.channels = 6; }); }, "channel count 6"},
      {"no channels", [] { return With([](Wav& w) { w.channels = 0; }); }, "channel count 0"},
      {"24 bits", [] { return With([](Wav& w) { w.bits = 24; }); }, "sample size of 24 bits"},
      {"rate 0", [] { return With([](Wav& w) { w.rate = 0; }); }, "sample rate is 0"},
      {"block size", [] { return With([](Wav& w) { w.blockAlignFix = 1; }); }, "block size 3"},
      {"truncated data", [] { return With([](Wav& w) { w.dataSizeFix = 10; }); },
       "chunk 'data' runs past the end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    EXPECT_EQ(AudioClip::FromWav(c.bytes(), "Sounds/broken.wav"), nullptr);
    // Stops the test when the count is wrong, so lines[0] below is there to be printed.
    ASSERT_EQ(CountLines(LogType::Error), 1);
    EXPECT_EQ(CountLines(LogType::Error, "'broken'"), 1) << lines[0].text;
    EXPECT_EQ(CountLines(LogType::Error, c.error), 1) << lines[0].text;
  }
}

}  // namespace
}  // namespace engine::testing
