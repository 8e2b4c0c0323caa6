#pragma once

// The members of a flat JSON object as texts, for key-to-text tables.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct JsonMember {
  std::string key;
  // A string member's own text; any other value as its compact JSON text; none for null.
  std::optional<std::string> text;
};

// The object's members in document order (a repeated key keeps its first place and its last
// value), or nullopt when the text is not one whole JSON object, with the reason in `problem`.
// Linear in the size of the text.
std::optional<std::vector<JsonMember>> ParseJsonMembers(std::string_view json,
                                                        std::string* problem = nullptr);

}  // namespace engine
