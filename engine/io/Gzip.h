#pragma once

// Gzip (RFC 1952) compression for saves, caches and downloaded payloads.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// One gzip member at the default compression level. Answers empty (and logs) on failure.
std::vector<uint8_t> Gzip(std::span<const uint8_t> bytes);

// Inflates one or more concatenated gzip members. Answers nullopt (and logs) on corrupt,
// truncated or trailing-garbage input, and as soon as the output would pass `maxOutput`
// bytes; memory use stays within `maxOutput` plus one working chunk.
std::optional<std::vector<uint8_t>> Gunzip(std::span<const uint8_t> bytes, std::size_t maxOutput);

}  // namespace engine
