/*
 * Converts text by decoding one code point at a time and appending it in the target encoding.
 * NextCodePoint reads UTF-8 and NextUtf16 reads UTF-16; both move the caller's offset by at least
 * one unit while input remains, which is what ends the conversion loops. AppendUtf8 and
 * AppendUtf16 write the result, and the byte-level UTF-16 functions build on the string
 * conversions.
 */
#include "engine/io/Utf.h"

namespace engine {
namespace {

bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

bool IsScalarValue(char32_t c) {
  return c <= 0x10FFFF && !IsSurrogate(c);
}

// Surrogates and values past U+10FFFF are replaced first, so the branches see only encodable
// values. U+20AC takes the three-byte branch with the parts 2, 2 and 2C, giving E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (!IsScalarValue(c)) c = kReplacementChar;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (!IsScalarValue(c)) c = kReplacementChar;
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    // Leaves a 20-bit value, ten bits for each half: U+1F600 becomes F600, giving D83D and DE00.
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
  }
}

// Decodes one code point from UTF-16 units; a lone surrogate becomes U+FFFD.
char32_t NextUtf16(std::u16string_view text, std::size_t& offset) {
  const char32_t unit = text[offset++];
  if (unit < 0xD800 || unit > 0xDFFF) return unit;
  if (unit >= 0xDC00 || offset >= text.size()) return kReplacementChar;
  const char32_t low = text[offset];
  // The offset still points at this unit, so the next call decodes it by itself: D800 0041 gives
  // U+FFFD, then A.
  if (low < 0xDC00 || low > 0xDFFF) return kReplacementChar;
  ++offset;
  return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
}

}  // namespace

char32_t NextCodePoint(std::string_view text, std::size_t& offset) {
  if (offset >= text.size()) {
    offset = text.size();
    return kReplacementChar;
  }
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(offset++);
  if (lead < 0x80) return lead;

  // The second byte's range excludes overlongs (E0, F0), surrogates (ED) and values past
  // U+10FFFF (F4); later continuation bytes are always 80..BF.
  int extra = 0;
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  char32_t value = 0;
  // C0 and C1 could only start overlong forms, so they get the replacement, as do stray
  // continuation bytes and F5..FF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return kReplacementChar;
  }

  for (int i = 0; i < extra; ++i) {
    if (offset >= text.size()) return kReplacementChar;
    const uint8_t next = byte(offset);
    // The offending byte is not consumed, so it can start the next sequence: E2 82 41 gives one
    // U+FFFD, then A.
    if (next < low || next > high) return kReplacementChar;
    value = (value << 6) | (next & 0x3F);
    ++offset;
    low = 0x80;
    high = 0xBF;
  }
  return value;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t offset = 0;
  while (offset < text.size()) {
    const std::size_t start = offset;
    // The decoder answers the same for a literal and a substituted U+FFFD, so the consumed bytes
    // decide. A cut-off F0 9F 98 also spans three bytes, hence the content check besides the
    // length.
    if (NextCodePoint(text, offset) == kReplacementChar) {
      // A literal U+FFFD (EF BF BD) is valid; a substituted one is not.
      if (offset - start != 3 || text.substr(start, 3) != "\xEF\xBF\xBD") return false;
    }
  }
  return true;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // One unit per byte is an upper bound: even four UTF-8 bytes give just two units.
  out.reserve(text.size());
  std::size_t offset = 0;
  while (offset < text.size()) AppendUtf16(out, NextCodePoint(text, offset));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  // A lower estimate, since one unit can need three bytes; the string may still grow.
  out.reserve(text.size());
  std::size_t offset = 0;
  while (offset < text.size()) AppendUtf8(out, NextUtf16(text, offset));
  return out;
}

std::u32string Utf8ToUtf32(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t offset = 0;
  while (offset < text.size()) out.push_back(NextCodePoint(text, offset));
  return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : text) AppendUtf8(out, c);
  return out;
}

std::vector<uint8_t> EncodeUtf16Le(std::string_view utf8) {
  const std::u16string units = Utf8ToUtf16(utf8);
  std::vector<uint8_t> out;
  out.reserve(units.size() * 2);
  for (const char16_t unit : units) {
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return out;
}

std::string DecodeUtf16Le(std::span<const uint8_t> bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // Testing i + 1 keeps both bytes of a pair in range and leaves an odd last byte for the
  // replacement below.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  std::string out = Utf16ToUtf8(units);
  if (bytes.size() % 2 != 0) AppendUtf8(out, kReplacementChar);
  return out;
}

}  // namespace engine
