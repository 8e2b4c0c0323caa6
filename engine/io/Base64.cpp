/*
 * Turns bytes into Base64 text and back, three bytes to four characters of six bits each. Encoding
 * indexes the alphabet directly; decoding uses a table built from that same alphabet at compile
 * time, so the two directions cannot drift apart. The decoder collects one quartet at a time and
 * logs the reason when it refuses the text.
 */
#include "engine/io/Base64.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The markers are negative so that they cannot collide with the sextet values 0 to 63.
constexpr int8_t kInvalid = -1;
constexpr int8_t kSkip = -2;
constexpr int8_t kPad = -3;

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  // Whatever is not set below stays invalid, bytes of 128 and above included.
  table.fill(kInvalid);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  }
  for (const char c : {' ', '\t', '\r', '\n'}) table[static_cast<uint8_t>(c)] = kSkip;
  table['='] = kPad;
  return table;
}

constexpr std::array<int8_t, 256> kDecodeTable = MakeDecodeTable();

std::optional<std::vector<uint8_t>> Reject(std::string_view reason) {
  Log::Error(std::string("Base64Decode: ") + std::string(reason));
  return std::nullopt;
}

}  // namespace

std::string Base64Encode(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out.push_back(kAlphabet[(group >> 18) & 0x3F]);
    out.push_back(kAlphabet[(group >> 12) & 0x3F]);
    out.push_back(kAlphabet[(group >> 6) & 0x3F]);
    out.push_back(kAlphabet[group & 0x3F]);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One or two bytes remain and fill the group from the top, with zeros below. The single byte
    // 0x4D gives sextets 19 and 16, so "TQ==".
    const uint32_t group = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
    out.push_back(kAlphabet[(group >> 18) & 0x3F]);
    out.push_back(kAlphabet[(group >> 12) & 0x3F]);
    out.push_back(rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
    out.push_back('=');
  }
  return out;
}

std::string Base64Encode(std::string_view bytes) {
  return Base64Encode(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  uint32_t group = 0;
  int count = 0;    // sextets in the current quartet, padding included
  int padding = 0;  // '=' seen in the current quartet
  bool finished = false;

  for (const char c : text) {
    const int8_t value = kDecodeTable[static_cast<uint8_t>(c)];
    if (value == kSkip) continue;
    if (value == kInvalid) return Reject("character outside the alphabet");
    if (finished) return Reject("data after padding");
    if (value == kPad) {
      // One sextet holds too few bits for a byte, so padding can stand only third or fourth.
      if (count < 2) return Reject("misplaced padding");
      ++padding;
    } else {
      if (padding > 0) return Reject("data after padding");
      group = (group << 6) | static_cast<uint32_t>(value);
    }
    if (++count < 4) continue;

    if (padding == 0) {
      out.push_back(static_cast<uint8_t>(group >> 16));
      out.push_back(static_cast<uint8_t>(group >> 8));
      out.push_back(static_cast<uint8_t>(group));
    } else if (padding == 1) {
      // Three sextets hold 18 bits: two bytes and two spare bits. "TWE=" gives the group 79236,
      // whose shifts by 10 and 2 leave the bytes 77 and 97.
      if ((group & 0x03) != 0) return Reject("non-zero bits before padding");
      out.push_back(static_cast<uint8_t>(group >> 10));
      out.push_back(static_cast<uint8_t>(group >> 2));
      finished = true;
    } else {
      if ((group & 0x0F) != 0) return Reject("non-zero bits before padding");
      out.push_back(static_cast<uint8_t>(group >> 4));
      finished = true;
    }
    group = 0;
    count = 0;
    padding = 0;
  }
  // Text such as "TQ" leaves a quartet open; empty or all-blank text does not and decodes to an
  // empty vector.
  if (count != 0) return Reject("length is not a multiple of four");
  return out;
}

}  // namespace engine
