/*
 * Checks what AudioMixer produces from a list of playing sources: how many frames come out, how
 * many voice frames it counts and how high the peak gets. FlatClip builds a clip of one constant
 * value, so the expected peak is that value times the volume. The fixture's Source starts a
 * speaker and adds it to the list that the tests pass to Mix.
 */
#include "engine/audio/AudioMixer.h"

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

// A mono 16-bit clip of `frames` samples of one value, at `rate` samples a second.
std::unique_ptr<AudioClip> FlatClip(int frames, int rate, float value) {
  std::vector<uint8_t> out;
  // 44 bytes of header, then two bytes for each sample.
  out.reserve(44 + size_t(frames) * 2);
  auto u16 = [&](uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i]));
  };
  tag("RIFF");
  // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36, plus the samples.
  u32(36 + uint32_t(frames) * 2);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(uint32_t(rate));
  u32(uint32_t(rate) * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(uint32_t(frames) * 2);
  // The cast drops the fraction: 0.5 * 32767 is stored as 16383 and reads back as about 0.49997,
  // so peaks are compared with a tolerance.
  for (int i = 0; i < frames; ++i) u16(uint16_t(int16_t(value * 32767)));
  return AudioClip::FromWav(out, "flat");
}

class AudioMixerTest : public EngineTest {
 protected:
  AudioSource& Source(const AudioClip& clip) {
    auto& source = engine.CreateObject("speaker").AddComponent<AudioSource>();
    source.SetClip(Ref<AudioClip>(const_cast<AudioClip&>(clip)));
    source.Play();
    sources.emplace_back(source);
    return source;
  }
  std::vector<Ref<AudioSource>> sources;
  std::vector<float> out;
};

TEST_F(AudioMixerTest, SourcesGiveTheirStretchAtTheirVolumePitchLoopAndPause) {
  // 100 samples at 1 kHz: a tenth of a second; 0.2 s of output are mixed.
  const auto clip = FlatClip(100, 1000, 0.5f);
  ASSERT_TRUE(clip);
  struct Case {
    const char* name;
    float pitch, volume;
    bool loop, pause, mute;
    // Frames of output in which a source sounded. Of the 200 mixed, a 100-sample clip fills 100,
    // or 50 at pitch 2, or all 200 when looped.
    int64_t voiceFrames;
    float peak;
  };
  const Case cases[] = {
      {"plain", 1, 1, false, false, false, 100, 0.5f},
      {"looped", 1, 1, true, false, false, 200, 0.5f},
      {"twice as fast", 2, 1, false, false, false, 50, 0.5f},
      {"half volume", 1, 0.5f, false, false, false, 100, 0.25f},
      {"paused", 1, 1, false, true, false, 0, 0},
      {"muted", 1, 1, false, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    // Leaves the speakers of earlier cases out of the mix.
    sources.clear();
    AudioSource& s = Source(*clip);
    s.SetPitch(c.pitch);
    s.SetVolume(c.volume);
    s.SetLoop(c.loop);
    s.SetMute(c.mute);
    if (c.pause) s.Pause();
    AudioMixer mixer(1000);
    mixer.Mix(sources, 0.2, out);
    // 0.2 s at 1000 Hz is 200 frames of two channels, and silent cases must give the same amount.
    EXPECT_EQ(out.size(), 400u) << c.name;  // stereo
    EXPECT_EQ(mixer.VoiceFrames(), c.voiceFrames) << c.name;
    EXPECT_NEAR(mixer.Peak(), c.peak, 1e-3) << c.name;
  }
}

TEST_F(AudioMixerTest, LoudSourcesClipAndFrameStretchesCarryTheirFractions) {
  const auto clip = FlatClip(2000, 1000, 0.8f);
  Source(*clip);
  Source(*clip);
  AudioMixer mixer(1000);
  int64_t frames = 0;
  for (int i = 0; i < 60; ++i) {
    mixer.Mix(sources, 1.0 / 60, out);
    frames += int64_t(out.size() / 2);
  }
  // Each call asks for 16.67 frames. Dropping the fraction would give 60 * 16 = 960, so the rest
  // has to carry over to the next call.
  EXPECT_EQ(frames, 1000);  // a second, though no frame is a whole number of samples
  EXPECT_EQ(mixer.OutputFrames(), 1000);
  // Two sources at 0.8 add up to about 1.6, which is held at 1.
  EXPECT_FLOAT_EQ(mixer.Peak(), 1.0f);
  mixer.ResetCounts();
  EXPECT_EQ(mixer.VoiceFrames(), 0);
}

}  // namespace
}  // namespace engine::testing
