#include "engine/io/JsonText.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdint>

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

// The document simdjson read, built as the nlohmann-json value that library's own parse gives:
// a non-negative integer is unsigned, a repeated key keeps its last value.
void Convert(simdjson::dom::element from, nlohmann::json& to) {
  using Type = simdjson::dom::element_type;
  switch (from.type()) {
    case Type::ARRAY: {
      to = nlohmann::json::array();
      auto& items = to.get_ref<nlohmann::json::array_t&>();
      const simdjson::dom::array array = from.get_array().value_unsafe();
      items.reserve(array.size());
      for (simdjson::dom::element item : array) Convert(item, items.emplace_back());
      break;
    }
    case Type::OBJECT: {
      to = nlohmann::json::object();
      auto& members = to.get_ref<nlohmann::json::object_t&>();
      const simdjson::dom::object object = from.get_object().value_unsafe();
      for (simdjson::dom::key_value_pair member : object)
        Convert(member.value, members[std::string(member.key)]);
      break;
    }
    case Type::STRING:
      to = std::string(from.get_string().value_unsafe());
      break;
    case Type::INT64:
      if (const int64_t v = from.get_int64().value_unsafe(); v >= 0)
        to = uint64_t(v);
      else
        to = v;
      break;
    case Type::UINT64:
      to = from.get_uint64().value_unsafe();
      break;
    case Type::DOUBLE:
      to = from.get_double().value_unsafe();
      break;
    case Type::BOOL:
      to = from.get_bool().value_unsafe();
      break;
    case Type::NULL_VALUE:
      to = nullptr;
      break;
  }
}

// The quick read of a well-formed document, which all the shipped content is: simdjson checks
// the whole text (UTF-8, escapes, numbers, nothing after the document, the nesting) many times
// faster than nlohmann-json reads it. False for anything it does not take, with `out` as it
// was; nlohmann-json then reads the text, and its verdict and messages stand.
bool QuickParse(std::string_view text, nlohmann::json& out) {
  if (text.find('\0') != std::string_view::npos) return false;
  // One parser per thread keeps its buffers from one document to the next.
  thread_local simdjson::dom::parser parser;
  thread_local const bool ready = parser.allocate(64 * 1024, kMaxJsonDepth) == simdjson::SUCCESS;
  if (!ready) return false;
  simdjson::dom::element root;
  if (parser.parse(text.data(), text.size(), true).get(root) != simdjson::SUCCESS) return false;
  nlohmann::json doc;
  Convert(root, doc);
  out = std::move(doc);
  return true;
}

}  // namespace

std::string JsonShapeProblem(std::string_view text) {
  return Scan(text, nullptr);
}

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& problem) {
  problem.clear();
  if (QuickParse(text, out)) return true;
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
