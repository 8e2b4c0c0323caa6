#pragma once
// The game's JSON reader and writer for decoded values. The reader gives a 64-bit integer for
// a number without a fraction or an exponent and a double for any other; it raises a
// DuskNetException for any text that is not JSON, and it never recurses without bound.

#include <cstddef>
#include <string>
#include <string_view>

#include "game/online/wire/JsonValue.h"

class WireJson {
 public:
  // Server replies and stored texts are far below these.
  static constexpr size_t MAX_TEXT_BYTES = size_t(16) * 1024 * 1024;
  static constexpr int MAX_DEPTH = 128;

  static JsonValue Parse(std::string_view text);

  // Compact text of a decoded value (no whitespace). A double keeps a "." or an exponent, so
  // that it reads back as a double; wire objects are written as their Serialise text.
  static std::string Write(const JsonValue& value);

  // A quoted string with the wire escapes.
  static void WriteString(std::string& out, std::string_view text);
  // The 15-significant-digit general form of the wire ("5", "0.5", "1E-05", "1E+15"). A NaN
  // or an infinity has no JSON form and raises.
  static void WriteDouble(std::string& out, double value);
};
