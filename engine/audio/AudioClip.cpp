/*
 * Makes clips in two ways: from a name and a length alone, or by decoding the bytes of a WAV file
 * into floats. Decoding walks the chunk list once, noting the format and a view of the sample
 * bytes, and converts only after the walk, so the two chunks may come in either order. Every chunk
 * is range-checked before its body is read, and a clip is created only once both chunks have been
 * found and accepted.
 */
#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <optional>
#include <string>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

std::string BareName(std::string_view name) {
  return std::filesystem::path(name).stem().string();
}

// Little-endian reads over a byte span; out-of-range reads answer nothing.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // Subtracts instead of testing at + n, which could wrap round for a huge n. The first test keeps
  // the subtraction from going below zero: with 20 bytes, Has(12, 8) holds and Has(13, 8) does
  // not.
  bool Has(size_t at, size_t n) const { return at <= bytes_.size() && n <= bytes_.size() - at; }
  // This and the reads below check nothing themselves; the caller must have covered the range with
  // Has.
  uint32_t U16(size_t at) const { return bytes_[at] | uint32_t(bytes_[at + 1]) << 8; }
  uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
  std::string_view Tag(size_t at) const {
    return {reinterpret_cast<const char*>(bytes_.data() + at), 4};
  }

 private:
  std::span<const uint8_t> bytes_;
};

struct Format {
  int channels = 0;
  int frequency = 0;
  int bits = 0;
};

constexpr uint32_t kPcm = 1;
constexpr uint32_t kExtensible = 0xFFFE;

// Checks the fmt chunk; an empty answer means it is usable.
std::string ReadFormat(const Reader& r, size_t at, uint32_t size, Format& out) {
  // The fields read below end at byte 16, so this one test covers them all.
  if (size < 16) return "fmt chunk is too short";
  uint32_t tag = r.U16(at);
  // The extensible form keeps its real format code at offset 24, which takes 26 bytes to reach. A
  // shorter chunk keeps the tag 0xFFFE and is refused by the next test.
  if (tag == kExtensible && size >= 26) tag = r.U16(at + 24);  // the sub-format
  if (tag != kPcm) return "not PCM (format " + std::to_string(tag) + ")";
  out.channels = int(r.U16(at + 2));
  out.frequency = int(r.U32(at + 4));
  const uint32_t blockAlign = r.U16(at + 12);
  out.bits = int(r.U16(at + 14));
  if (out.channels != 1 && out.channels != 2)
    return "unsupported channel count " + std::to_string(out.channels);
  if (out.bits != 8 && out.bits != 16)
    return "unsupported sample size of " + std::to_string(out.bits) + " bits";
  // A rate too large for int turns negative in the cast and is refused here too.
  if (out.frequency <= 0) return "sample rate is 0";
  // One frame must be exactly its samples with no padding, since the decoder steps through them
  // back to back: 16-bit stereo needs 2 * 16 / 8 = 4 bytes.
  if (blockAlign != uint32_t(out.channels * out.bits / 8))
    return "block size " + std::to_string(blockAlign) + " does not match the format";
  return {};
}

}  // namespace

std::unique_ptr<AudioClip> AudioClip::Make(std::string_view name, float seconds) {
  auto clip = std::make_unique<AudioClip>();
  clip->SetName(BareName(name));
  // Written as a negated test so that NaN, which fails every comparison, is caught along with
  // negative lengths.
  if (!(seconds >= 0)) {
    Log::Error("AudioClip '" + clip->Name() + "': length " + std::to_string(seconds) +
               " is not a length; using 0");
    seconds = 0;
  }
  clip->length_ = seconds;
  return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromWav(std::span<const uint8_t> bytes,
                                              std::string_view name) {
  const std::string bare = BareName(name);
  auto fail = [&](const std::string& why) {
    Log::Error("AudioClip '" + bare + "': " + why);
    return nullptr;
  };
  const Reader r(bytes);
  if (!r.Has(0, 12)) return fail("too short for a WAV file");
  if (r.Tag(0) != "RIFF" || r.Tag(8) != "WAVE") return fail("not a RIFF WAVE file");

  std::optional<Format> format;
  std::optional<std::span<const uint8_t>> data;
  // Stops when fewer than 8 bytes remain, so a short tail after the last chunk is ignored.
  for (size_t at = 12; r.Has(at, 8);) {
    const std::string_view tag = r.Tag(at);
    const uint32_t size = r.U32(at + 4);
    const size_t body = at + 8;
    if (!r.Has(body, size)) return fail("chunk '" + std::string(tag) + "' runs past the end");
    // The first chunk of each kind counts; repeats and unknown chunks are stepped over.
    if (tag == "fmt " && !format) {
      Format f;
      if (auto why = ReadFormat(r, body, size, f); !why.empty()) return fail(why);
      format = f;
    } else if (tag == "data" && !data) {
      // A view into the caller's bytes, not a copy; the samples are converted out of it before
      // this call returns.
      data = bytes.subspan(body, size);
    }
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!format) return fail("no fmt chunk");
  if (!data) return fail("no data chunk");

  auto clip = std::make_unique<AudioClip>();
  clip->SetName(bare);
  clip->channels_ = format->channels;
  clip->frequency_ = format->frequency;
  const size_t bytesPerSample = size_t(format->bits / 8);
  // ReadFormat has ruled out zero for both factors. For 16-bit stereo, 10 bytes give 10 / 4 = 2
  // frames and 4 samples, and the last 2 bytes go unused.
  const size_t frames = data->size() / (bytesPerSample * size_t(format->channels));
  const size_t count = frames * size_t(format->channels);  // a partial last frame is dropped
  // One plain loop per sample size, which the compiler turns into vector code: a start
  // converts every cue.
  clip->samples_.resize(count);
  float* out = clip->samples_.data();
  const uint8_t* in = data->data();
  if (bytesPerSample == 1) {
    // 8-bit samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 255 becomes
    // about 0.992.
    for (size_t i = 0; i < count; ++i) out[i] = (float(in[i]) - 128.0f) / 128.0f;
  } else {
    // The cast to int16_t brings the sign back: bytes 00 80 make 0x8000, which is -32768 and so
    // -1.
    for (size_t i = 0; i < count; ++i)
      out[i] = float(int16_t(uint16_t(in[2 * i] | in[2 * i + 1] << 8))) / 32768.0f;
  }
  clip->length_ = float(double(frames) / double(format->frequency));
  return clip;
}

void AudioClip::Fields(FieldVisitor& v) {
  Asset::Fields(v);
  // The visitor works on a copy, as the name is reached only through Name and SetName; it is
  // stored again only if the visitor changed it.
  std::string name = Name();
  v.Field("m_Name", name);
  if (name != Name()) SetName(std::move(name));
  v.Field("m_Length", length_);
}

ENGINE_REGISTER(AudioClip);

}  // namespace engine
