#include "engine/io/JsonText.h"

#include <algorithm>

namespace engine {

namespace {

bool IsJsonSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Structural characters: whitespace beside one of them never separates two tokens.
bool IsJsonPunctuation(char c) {
  return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':';
}

// Just past the quote that closes the string whose text starts at i (or the end of the text):
// the next quote that an odd run of backslashes does not escape.
size_t StringEnd(std::string_view text, size_t i) {
  for (size_t quote; (quote = text.find('"', i)) != std::string_view::npos; i = quote + 1) {
    size_t slashes = 0;
    while (quote - slashes > i && text[quote - slashes - 1] == '\\') ++slashes;
    if (slashes % 2 == 0) return quote + 1;
  }
  return text.size();
}

// The shape check of JsonShapeProblem in one pass; when `compact` is given, it also receives the
// text without the whitespace next to punctuation (whitespace between two other tokens stays as
// one space, so "1 2" is still refused). The library reads every byte it is given one by one,
// keeping each for its error messages, and indented content is mostly whitespace.
std::string Scan(std::string_view text, std::string* compact) {
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
    return "a NUL byte at offset " + std::to_string(nul);
  if (compact) {
    compact->clear();
    compact->reserve(text.size());
  }
  const char* const at = text.data();
  const size_t size = text.size();
  int depth = 0;
  size_t kept = 0;  // where the bytes not yet copied to compact begin
  for (size_t i = 0; i < size;) {
    const char c = at[i++];
    switch (c) {
      case '"':
        i = StringEnd(text, i);
        break;
      case '[':
      case '{':
        if (++depth > kMaxJsonDepth)
          return "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at offset " +
                 std::to_string(i - 1);
        break;
      case ']':
      case '}':
        --depth;
        break;
      default:
        if (compact && IsJsonSpace(c)) {
          compact->append(at + kept, i - 1 - kept);
          while (i < size && IsJsonSpace(at[i])) ++i;
          kept = i;
          const bool before = !compact->empty() && IsJsonPunctuation(compact->back());
          const bool after = i < size && IsJsonPunctuation(at[i]);
          if (!before && !after && !compact->empty() && i < size) compact->push_back(' ');
        }
        break;
    }
  }
  if (compact) compact->append(at + kept, size - kept);
  return {};
}

}  // namespace

std::string JsonShapeProblem(std::string_view text) {
  return Scan(text, nullptr);
}

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& problem) {
  std::string compact;
  problem = Scan(text, &compact);
  if (!problem.empty()) return false;
  try {
    out = nlohmann::json::parse(compact);
    return true;
  } catch (const std::exception&) {
    // Told again from the text as written, so that the lines and columns named are its own.
  }
  try {
    out = nlohmann::json::parse(text);
    return true;
  } catch (const std::exception& e) {
    // nlohmann::json::exception covers the parse, out-of-range and type errors; anything else
    // (memory) is reported the same way rather than ending the game.
    problem = e.what();
    return false;
  }
}

}  // namespace engine
