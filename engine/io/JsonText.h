#pragma once
// The one way the engine reads a JSON document with nlohmann-json. The library on its own stops
// at a NUL byte and takes what came before as the whole document, raises more kinds of error
// than its parse error (a number beyond the double range is an out-of-range error), and nests
// as deep as the input goes. Here a document is the whole text or nothing, with the reason.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// The deepest nesting of arrays and objects in any JSON the game reads.
inline constexpr int kMaxJsonDepth = 128;

// What no JSON reader here takes, found in one pass before parsing: a NUL byte anywhere (raw
// control characters are never valid JSON) and nesting deeper than kMaxJsonDepth. Empty when
// neither is there.
std::string JsonShapeProblem(std::string_view text);

// Parses the whole text as one document. False, with the reason in `problem`, for anything the
// shape check refuses, a syntax error, bytes after the document or a number out of range.
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& problem);

}  // namespace engine
