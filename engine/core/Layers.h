#pragma once
// Named layers. A layer is a number from 0 to 31 on a scene object; cameras and
// queries select layers with a mask of bits. These are the names content and
// code can use; any number 0..31 is valid without a name.

#include <string_view>

namespace engine {

// The layer's number, or -1 for an unknown name.
int LayerFromName(std::string_view name);
// The layer's name, or empty when it has none.
std::string_view LayerName(int layer);

}  // namespace engine
