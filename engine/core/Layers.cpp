/*
 * Maps layer numbers to names and back by scanning one small fixed table; a layer without a row
 * gives -1 or an empty name.
 */
#include "engine/core/Layers.h"

#include <array>
#include <utility>

namespace engine {
namespace {

constexpr std::array<std::pair<int, std::string_view>, 3> kLayers{{
    {0, "Default"},
    {1, "Effects"},
    {5, "UI"},
}};

}  // namespace

int LayerFromName(std::string_view name) {
  for (const auto& [layer, n] : kLayers)
    if (n == name) return layer;
  return -1;
}

std::string_view LayerName(int layer) {
  for (const auto& [l, name] : kLayers)
    if (l == layer) return name;
  return {};
}

}  // namespace engine
