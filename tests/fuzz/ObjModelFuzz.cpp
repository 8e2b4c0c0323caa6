// libFuzzer target for the OBJ model reader: any text read as a model (and, after a NUL byte,
// as its material file) gives an error or a mesh whose indices all name its vertices, never a
// crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/render/Mesh.h"
#include "engine/render/ObjFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string_view obj = input.substr(0, split);
  const std::string_view mtl =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  const std::unique_ptr<engine::Mesh> mesh = engine::ParseObjMesh(obj, mtl, "fuzz", "fuzz.obj");
  if (mesh) {
    const engine::MeshData& d = mesh->Data();
    for (uint32_t index : d.indices)
      if (index >= d.positions.size()) std::abort();
  }
  return 0;
}
