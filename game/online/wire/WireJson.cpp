/*
 * Turns JSON text into JsonValue trees and writes such trees back. Parse checks size and encoding
 * first, then a Parser walks the text with a single cursor, pos_, its readers starting at the
 * first byte of their construct and leaving the cursor just after it. Failures leave through Fail
 * as exceptions, so no half-built value reaches a caller. Writing goes the other way: WriteCompact
 * and CompactWriter call each other down the tree, appending to one string. The number rules on
 * both sides belong together, since the reader tells integers from doubles by spelling alone.
 */
#include "game/online/wire/WireJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/io/Utf.h"
#include "game/online/wire/DuskNetSerialisable.h"

namespace {

// Ends the parse with a zero-based byte offset in the message. Being noreturn lets callers such as
// Map and Hex4 go on without a return or a value after a failed check.
[[noreturn]] void Fail(std::string_view what, size_t at) {
  throw DuskNetException("[DuskNet] Invalid JSON: " + std::string(what) + " at byte " +
                         std::to_string(at));
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  JsonValue Document() {
    JsonValue value = Value(0);
    SkipBlanks();
    // Catches leftovers the value reader stops at: in "01" Number takes the 0 and the 1 is
    // reported here.
    if (pos_ != text_.size()) Fail("text after the value", pos_);
    return value;
  }

 private:
  // The first byte alone picks the reader. Depth counts the containers already open, so a
  // top-level list enters at 1 and scalars cost none.
  JsonValue Value(int depth) {
    SkipBlanks();
    if (pos_ >= text_.size()) Fail("unexpected end", pos_);
    switch (text_[pos_]) {
      case '{':
        return Map(depth + 1);
      case '[':
        return List(depth + 1);
      case '"':
        return JsonValue(String());
      case 't':
        Word("true");
        return JsonValue(true);
      case 'f':
        Word("false");
        return JsonValue(false);
      case 'n':
        Word("null");
        return JsonValue();
      default:
        // A stray byte also lands here, for instance the ']' of "[1,]"; Number finds no digit and
        // rejects it, which is how a trailing comma in a list fails.
        return Number();
    }
  }

  void Enter(int depth) {
    // Checked before the bracket is consumed and before the next recursion, so 128 nested
    // containers pass and the 129th is refused at its own offset.
    if (depth > WireJson::MAX_DEPTH) Fail("nesting too deep", pos_);
    ++pos_;
  }

  JsonValue Map(int depth) {
    Enter(depth);
    JsonMap map;
    SkipBlanks();
    if (Take('}')) return JsonValue(std::move(map));
    for (;;) {
      SkipBlanks();
      if (Peek() != '"') Fail("expected a member name", pos_);
      std::string key = String();
      SkipBlanks();
      if (!Take(':')) Fail("expected ':'", pos_);
      map.Set(std::move(key), Value(depth));
      SkipBlanks();
      // After a comma the loop needs another name, so {"a":1,} fails at the '}' instead of closing
      // the map.
      if (Take(',')) continue;
      if (Take('}')) return JsonValue(std::move(map));
      Fail("expected ',' or '}'", pos_);
    }
  }

  JsonValue List(int depth) {
    Enter(depth);
    JsonList list;
    SkipBlanks();
    if (Take(']')) return JsonValue(std::move(list));
    for (;;) {
      list.push_back(Value(depth));
      SkipBlanks();
      if (Take(',')) continue;
      if (Take(']')) return JsonValue(std::move(list));
      Fail("expected ',' or ']'", pos_);
    }
  }

  // Called on the opening quote and returns past the closing one. Bytes from 0x80 up are copied as
  // they are, which relies on Parse having checked the whole text as UTF-8.
  std::string String() {
    ++pos_;  // the opening quote
    std::string out;
    for (;;) {
      if (pos_ >= text_.size()) Fail("unterminated string", pos_);
      const unsigned char c = static_cast<unsigned char>(text_[pos_++]);
      if (c == '"') return out;
      if (c < 0x20) Fail("control character in a string", pos_ - 1);
      if (c != '\\') {
        out.push_back(static_cast<char>(c));
        continue;
      }
      if (pos_ >= text_.size()) Fail("unterminated string", pos_);
      switch (text_[pos_++]) {
        case '"':
          out.push_back('"');
          break;
        case '\\':
          out.push_back('\\');
          break;
        case '/':
          out.push_back('/');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u':
          UnicodeEscape(out);
          break;
        default:
          Fail("unknown escape", pos_ - 1);
      }
    }
  }

  // After "\u": one code point, or a surrogate pair written as two escapes.
  void UnicodeEscape(std::string& out) {
    // Points at the backslash, two bytes back, so that surrogate errors name the start of the
    // escape.
    const size_t at = pos_ - 2;
    uint32_t unit = Hex4();
    if (unit >= 0xDC00 && unit <= 0xDFFF) Fail("lone low surrogate", at);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (text_.substr(pos_, 2) != "\\u") Fail("lone high surrogate", at);
      pos_ += 2;
      const uint32_t low = Hex4();
      if (low < 0xDC00 || low > 0xDFFF) Fail("lone high surrogate", at);
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    out += engine::Utf32ToUtf8(std::u32string(1, static_cast<char32_t>(unit)));
  }

  uint32_t Hex4() {
    if (text_.size() - pos_ < 4) Fail("short \\u escape", pos_);
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      uint32_t digit;
      if (c >= '0' && c <= '9') {
        digit = uint32_t(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = uint32_t(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = uint32_t(c - 'A' + 10);
      } else {
        Fail("bad \\u escape", pos_ - 1);
      }
      value = value * 16 + digit;
    }
    return value;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  JsonValue Number() {
    // Scans the grammar first and converts afterwards, so from_chars sees text already known to be
    // well formed and cannot accept spellings JSON lacks, such as "inf".
    const size_t start = pos_;
    Take('-');
    if (Take('0')) {
      // no leading zeros
    } else if (Digits() == 0) {
      Fail("unexpected character", start);
    }
    bool integer = true;
    if (Take('.')) {
      integer = false;
      if (Digits() == 0) Fail("digits expected after '.'", pos_);
    }
    if (Peek() == 'e' || Peek() == 'E') {
      integer = false;
      ++pos_;
      if (!Take('+')) Take('-');
      if (Digits() == 0) Fail("digits expected in the exponent", pos_);
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + pos_;
    // "-0" is how a double of negative zero is written: it reads back as that double, since no
    // integer keeps the sign. Integer members take it as 0.
    if (integer && last - first == 2 && first[0] == '-' && first[1] == '0') return JsonValue(-0.0);
    if (integer) {
      int64_t value = 0;
      auto [end, error] = std::from_chars(first, last, value);
      // The full int64_t range is accepted: -9223372036854775808 reads, while 9223372036854775808
      // raises instead of turning into a rounded double.
      if (error != std::errc() || end != last) Fail("integer outside the 64-bit range", start);
      return JsonValue(value);
    }
    double value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    // from_chars reports overflow and underflow with the same code and leaves value unchanged, so
    // NearLargest decides: a finite answer is kept despite the error, an infinity raises below.
    if (error == std::errc::result_out_of_range) value = NearLargest(first, last);
    if (error != std::errc() && !std::isfinite(value))
      Fail("number outside the double range", start);
    return JsonValue(value);
  }

  // The writer's 15 digits round the largest doubles up past the range ("1.79769313486232E+308");
  // those read as the largest double. Anything else out of range gives an infinity.
  static double NearLargest(const char* first, const char* last) {
    constexpr long double kWrittenMax = 1.79769313486232E+308L;
    long double wide = 0;
    auto [end, error] = std::from_chars(first, last, wide);
    // The bound below 1 sorts out underflow: 1E-400 may fit a long double, yet it must not be read
    // as the largest double.
    if (error != std::errc() || end != last || std::fabs(wide) > kWrittenMax ||
        std::fabs(wide) < 1) {
      return std::numeric_limits<double>::infinity();
    }
    return wide < 0 ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
  }

  size_t Digits() {
    const size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    return pos_ - start;
  }

  void Word(std::string_view word) {
    // substr stops at the end of the text, so a cut-off "tru" compares unequal without reading
    // past it.
    if (text_.substr(pos_, word.size()) != word) Fail("unexpected character", pos_);
    pos_ += word.size();
  }

  void SkipBlanks() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++pos_;
    }
  }

  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

  bool Take(char c) {
    if (Peek() != c || pos_ >= text_.size()) return false;
    ++pos_;
    return true;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

constexpr char kHex[] = "0123456789abcdef";

void WriteCompact(std::string& out, const JsonValue& value);

struct CompactWriter {
  std::string& out;

  void operator()(std::nullptr_t) const { out += "null"; }
  void operator()(const std::string& s) const { WireJson::WriteString(out, s); }
  void operator()(bool b) const { out += b ? "true" : "false"; }
  void operator()(int32_t i) const { out += std::to_string(i); }
  void operator()(int64_t i) const { out += std::to_string(i); }
  // Widened first, so a float is written with the digits of its double value: 0.1f gives
  // 0.10000000149011612.
  void operator()(float f) const { (*this)(double(f)); }
  void operator()(double d) const {
    if (!std::isfinite(d))
      throw DuskNetException("[DuskNet] A NaN or infinite number has no JSON form.");
    char buffer[64];
    // Without a precision to_chars gives the shortest digits that read back as the same double,
    // far fewer than 64 characters.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, d).ptr;
    std::string text(buffer, end);
    bool marked = false;
    for (char& c : text) {
      if (c == 'e') c = 'E';
      if (c == '.' || c == 'E') marked = true;
    }
    out += text;
    // A whole number such as 5.0 comes out as "5"; the added ".0" keeps Parse from returning it as
    // an integer.
    if (!marked) out += ".0";
  }
  void operator()(const JsonList& list) const {
    out += '[';
    for (size_t i = 0; i < list.size(); ++i) {
      if (i) out += ',';
      WriteCompact(out, list[i]);
    }
    out += ']';
  }
  void operator()(const JsonValue::Object& object) const { out += object->Serialise(); }
  void operator()(const JsonMap& map) const {
    out += '{';
    for (size_t i = 0; i < map.size(); ++i) {
      if (i) out += ',';
      WireJson::WriteString(out, map.KeyAt(i));
      out += ':';
      WriteCompact(out, map.ValueAt(i));
    }
    out += '}';
  }
};

void WriteCompact(std::string& out, const JsonValue& value) {
  std::visit(CompactWriter{out}, value.Raw());
}

}  // namespace

JsonValue WireJson::Parse(std::string_view text) {
  if (text.size() > MAX_TEXT_BYTES) {
    throw DuskNetException("[DuskNet] Invalid JSON: the text is longer than " +
                           std::to_string(MAX_TEXT_BYTES) + " bytes");
  }
  if (!engine::IsValidUtf8(text)) throw DuskNetException("[DuskNet] Invalid JSON: not UTF-8");
  return Parser(text).Document();
}

std::string WireJson::Write(const JsonValue& value) {
  std::string out;
  WriteCompact(out, value);
  return out;
}

void WireJson::WriteString(std::string& out, std::string_view text) {
  out += '"';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void WireJson::WriteDouble(std::string& out, double value) {
  if (!std::isfinite(value)) {
    throw DuskNetException("[DuskNet] A NaN or infinite number has no JSON form.");
  }
  char buffer[64];
  // Unlike Write, this form may lose digits and the mark of a double: 0.1 + 0.2 comes out as
  // "0.3", and 5.0 as "5", which Parse reads as an integer.
  auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
  for (char* c = buffer; c != end; ++c)
    if (*c == 'e') *c = 'E';
  out.append(buffer, end);
}
