#include "engine/io/JsonMembers.h"

#include <nlohmann/json.hpp>

namespace engine {

std::optional<std::vector<JsonMember>> ParseJsonMembers(std::string_view json) {
  // ordered_json keeps the document order.
  const auto doc = nlohmann::ordered_json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  std::vector<JsonMember> members;
  members.reserve(doc.size());
  for (const auto& [key, value] : doc.items()) {
    JsonMember m{key, std::nullopt};
    if (value.is_string())
      m.text = value.get<std::string>();
    else if (!value.is_null())
      m.text = value.dump();
    members.push_back(std::move(m));
  }
  return members;
}

}  // namespace engine
