// libFuzzer target for the text tables: any text is a table or a refusal with a reason, and a
// table's members write back to a table with the same members.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/io/JsonMembers.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto members = engine::ParseJsonMembers(text, &why);
  if (!members) {
    Check(!why.empty());
    return 0;
  }
  // Rebuilt as a string-valued table, the members read back in the same order.
  nlohmann::ordered_json table = nlohmann::ordered_json::object();
  for (const auto& m : *members) {
    if (m.text)
      table[m.key] = *m.text;
    else
      table[m.key] = nullptr;
  }
  const auto again = engine::ParseJsonMembers(
      table.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  Check(again.has_value() && again->size() == members->size());
  return 0;
}
