#include "engine/io/JsonText.h"

namespace engine {

std::string JsonShapeProblem(std::string_view text) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') return "a NUL byte at offset " + std::to_string(i);
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth)
        return "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at offset " +
               std::to_string(i);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return {};
}

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& problem) {
  problem = JsonShapeProblem(text);
  if (!problem.empty()) return false;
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
