#pragma once

// Conversions between UTF-8, UTF-16 and UTF-32. Nothing here fails: every malformed sequence
// (bad lead or continuation byte, overlong form, encoded surrogate, code point past U+10FFFF,
// lone surrogate, odd UTF-16 byte count) turns into one U+FFFD per maximal bad subpart.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

// Decodes the code point starting at `offset` and moves `offset` past it. At or past the end
// it answers U+FFFD and leaves `offset` at text.size().
char32_t NextCodePoint(std::string_view text, std::size_t& offset);

bool IsValidUtf8(std::string_view text);

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

std::u32string Utf8ToUtf32(std::string_view text);
std::string Utf32ToUtf8(std::u32string_view text);

// UTF-16 little endian as raw bytes, without a byte order mark.
std::vector<uint8_t> EncodeUtf16Le(std::string_view utf8);
std::string DecodeUtf16Le(std::span<const uint8_t> bytes);

}  // namespace engine
