#pragma once

// Base64 with the standard alphabet and '=' padding.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string Base64Encode(std::span<const uint8_t> bytes);
std::string Base64Encode(std::string_view bytes);

// Skips spaces, tabs, CR and LF. Answers nullopt for any other character outside the
// alphabet, missing or misplaced padding, or non-zero bits left over before the padding.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace engine
