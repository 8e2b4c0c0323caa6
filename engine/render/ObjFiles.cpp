// Wavefront OBJ files under the resource folder load as meshes. The materials
// come from the .mtl file of the same name beside it, whatever the OBJ names:
// a file's own text never picks another file to read. Each material becomes a
// sub-mesh whose vertices carry the material's diffuse colour (times any vertex
// colour); positions are taken as written, in the engine's left-handed space,
// and faces wind clockwise seen from the front. Faces without normals are
// drawn flat.

#include <tiny_obj_loader.h>

#include <map>
#include <unordered_map>

#include "engine/render/ObjFiles.h"

#include "engine/content/Resources.h"
#include "engine/io/Files.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

Color32 ToColor32(float r, float g, float b, float a) {
  // Clamping comes before the cast so that a product outside 0 to 1 cannot wrap round: 1.5 gives
  // 255, and 0.2 gives 51.
  auto c = [](float v) { return uint8_t(Mathf::RoundToInt(Mathf::Clamp01(v) * 255)); };
  return {c(r), c(g), c(b), c(a)};
}

// What makes two face corners the same vertex.
struct CornerKey {
  // The material belongs to the key because its colour is stored in the vertex; one corner used
  // under two materials needs two vertices.
  int vertex, normal, uv, material;
  size_t shape, face;  // 0, 0 for corners with a normal (shared between faces)
  bool operator==(const CornerKey&) const = default;
};

// Mixes in the same fields that equality compares, so equal keys hash alike. Missing indices of -1
// convert to large unsigned values, which is fine as the arithmetic wraps. A collision only costs
// a comparison.
struct CornerHash {
  size_t operator()(const CornerKey& k) const {
    size_t h = size_t(k.vertex) * 0x9E3779B97F4A7C15ull;
    for (size_t part : {size_t(k.normal), size_t(k.uv), size_t(k.material), k.shape, k.face})
      h = (h ^ part) * 0x100000001B3ull + (h >> 29);
    return h;
  }
};

// Turns a parsed model into one MeshData: Build walks the faces and Vertex adds or reuses their
// corners. Build moves the data out but leaves seen_ filled, so an object serves for one call. The
// reader is held by reference and must outlive the builder.
class ObjMeshBuilder {
 public:
  explicit ObjMeshBuilder(const tinyobj::ObjReader& reader) : reader_(reader) {}

  MeshData Build() {
    // Faces grouped by material, in the order of the material ids.
    std::map<int, std::vector<uint32_t>> byMaterial;
    const auto& shapes = reader_.GetShapes();
    // Each corner adds at most one vertex, so the corner count is an upper bound that spares the
    // table from rehashing.
    size_t corners = 0;
    for (const auto& shape : shapes) corners += shape.mesh.indices.size();
    seen_.reserve(corners);
    for (size_t s = 0; s < shapes.size(); ++s) {
      const tinyobj::mesh_t& m = shapes[s].mesh;
      size_t first = 0;
      for (size_t f = 0; f < m.num_face_vertices.size(); ++f) {
        const size_t count = m.num_face_vertices[f];
        // Faces without a material get -1, which ColorOf leaves white. The map sorts by id, so
        // they form the first sub-mesh.
        const int material = f < m.material_ids.size() ? m.material_ids[f] : -1;
        if (count == 3) {
          const Vector3 flat = FaceNormal(m, first);
          auto& out = byMaterial[material];
          for (size_t k = 0; k < 3; ++k)
            out.push_back(Vertex(m.indices[first + k], material, flat, s, f));
        }
        // Faces store only their corner counts, so the offset into the indices is summed up, also
        // past faces that were skipped. Counts of 3, 4 and 3 start at 0, 3 and 7.
        first += count;
      }
    }
    // The start is read before the indices are appended. Six indices for material -1 and three for
    // material 0 give the ranges {0, 6} and {6, 3}. Sub-meshes are numbered by position, not by
    // id: if only materials 0 and 2 are used, they become sub-meshes 0 and 1.
    for (auto& [material, indices] : byMaterial) {
      data_.subMeshes.push_back({int32_t(data_.indices.size()), int32_t(indices.size())});
      data_.indices.insert(data_.indices.end(), indices.begin(), indices.end());
    }
    // The move is spelled out because a returned member, unlike a local, would be copied.
    return std::move(data_);
  }

 private:
  Vector3 Position(int index) const {
    const auto& v = reader_.GetAttrib().vertices;
    // Coordinates lie three to a vertex, so the last one needed is tested: index 2 reads elements
    // 6 to 8 and needs at least 9.
    if (index < 0 || size_t(index) * 3 + 2 >= v.size()) return {};
    return {v[size_t(index) * 3], v[size_t(index) * 3 + 1], v[size_t(index) * 3 + 2]};
  }

  Vector3 FaceNormal(const tinyobj::mesh_t& m, size_t first) const {
    const Vector3 a = Position(m.indices[first].vertex_index);
    const Vector3 b = Position(m.indices[first + 1].vertex_index);
    const Vector3 c = Position(m.indices[first + 2].vertex_index);
    // The corner order decides the side: (0,0,0), (0,0,1), (1,0,0) gives up, and swapping the last
    // two gives down.
    return Vector3::Cross(b - a, c - a).Normalized();
  }

  Color32 ColorOf(int material, int vertex) const {
    const auto& materials = reader_.GetMaterials();
    // Starting from white lets either colour source be absent. A diffuse red of 0.5 with a vertex
    // red of 0.4 gives 0.2, stored as 51. Alpha comes from the material alone.
    float r = 1, g = 1, b = 1, a = 1;
    if (material >= 0 && size_t(material) < materials.size()) {
      const auto& mtl = materials[size_t(material)];
      r = mtl.diffuse[0];
      g = mtl.diffuse[1];
      b = mtl.diffuse[2];
      a = mtl.dissolve;
    }
    const auto& colors = reader_.GetAttrib().colors;
    if (vertex >= 0 && size_t(vertex) * 3 + 2 < colors.size()) {
      r *= colors[size_t(vertex) * 3];
      g *= colors[size_t(vertex) * 3 + 1];
      b *= colors[size_t(vertex) * 3 + 2];
    }
    return ToColor32(r, g, b, a);
  }

  // One vertex per distinct corner; a corner without a normal belongs to its face.
  uint32_t Vertex(const tinyobj::index_t& index, int material, Vector3 flat, size_t shape,
                  size_t face) {
    const auto& attrib = reader_.GetAttrib();
    const bool hasNormal =
        index.normal_index >= 0 && size_t(index.normal_index) * 3 + 2 < attrib.normals.size();
    // Without a usable normal the face joins the key, so neighbouring faces keep their own flat
    // normals instead of sharing the first one's. The shape is counted from 1 there, which keeps
    // shape 0, face 0 distinct from the 0, 0 of shared corners.
    const CornerKey key{index.vertex_index, index.normal_index,        index.texcoord_index,
                        material,           hasNormal ? 0 : shape + 1, hasNormal ? 0 : face};
    if (auto it = seen_.find(key); it != seen_.end()) return it->second;
    Vector3 normal = flat;
    if (hasNormal) {
      const size_t n = size_t(index.normal_index) * 3;
      // The file's normal is taken at the length it has; only the flat one is normalized.
      normal = Vector3{attrib.normals[n], attrib.normals[n + 1], attrib.normals[n + 2]};
    }
    Vector2 uv;
    if (index.texcoord_index >= 0 &&
        size_t(index.texcoord_index) * 2 + 1 < attrib.texcoords.size()) {
      const size_t t = size_t(index.texcoord_index) * 2;
      uv = {attrib.texcoords[t], attrib.texcoords[t + 1]};
    }
    data_.positions.push_back(Position(index.vertex_index));
    data_.normals.push_back(normal);
    data_.uvs.push_back(uv);
    data_.colors.push_back(ColorOf(material, index.vertex_index));
    const uint32_t made = uint32_t(data_.positions.size() - 1);
    seen_.emplace(key, made);
    return made;
  }

  const tinyobj::ObjReader& reader_;
  MeshData data_;
  std::unordered_map<CornerKey, uint32_t, CornerHash> seen_;
};

std::unique_ptr<Asset> LoadObj(const std::filesystem::path& file, const std::type_info& type) {
  // A request for another asset type gives null before the file is read.
  if (type != typeid(Mesh) && type != typeid(Asset)) return nullptr;
  const auto obj = ReadText(file);
  if (!obj) return nullptr;
  std::filesystem::path mtlFile = file;
  mtlFile.replace_extension(".mtl");
  // A missing or unreadable material file is no error: the empty text defines no materials, and
  // the mesh keeps its vertex colours or white.
  const std::string mtl = std::filesystem::is_regular_file(mtlFile)
                              ? ReadText(mtlFile).value_or(std::string())
                              : std::string();
  return ParseObjMesh(*obj, mtl, file.stem().string(), file.string());
}

// The lambda runs while static objects are initialised, so the loader is registered without anyone
// calling in; the constant only gives it a place to run.
const bool kRegistered = [] {
  ResourceService::AddLoader(".obj", &LoadObj);
  return true;
}();

}  // namespace

std::unique_ptr<Mesh> ParseObjMesh(std::string_view obj, std::string_view mtl,
                                   const std::string& name, std::string_view where) {
  tinyobj::ObjReaderConfig config;
  // Build skips faces that do not have three corners, so without this quads and larger polygons
  // would disappear from the mesh.
  config.triangulate = true;
  config.vertex_color = true;
  tinyobj::ObjReader reader;
  if (!reader.ParseFromString(std::string(obj), std::string(mtl), config)) {
    Log::Error("Resources: " + std::string(where) +
               " is not an OBJ model it can read: " + reader.Error());
    return nullptr;
  }
  // One bad vertex index refuses the whole model: with 8 vertices, 7 is the highest allowed.
  // Normal and texture indices are not tested here, because Vertex checks those and falls back to
  // the flat normal or the default uv.
  const size_t vertexCount = reader.GetAttrib().vertices.size() / 3;
  for (const auto& shape : reader.GetShapes())
    for (const auto& index : shape.mesh.indices)
      if (index.vertex_index < 0 || size_t(index.vertex_index) >= vertexCount) {
        Log::Error("Resources: " + std::string(where) +
                   " has a face with a vertex it does not list");
        return nullptr;
      }
  auto mesh = std::make_unique<Mesh>(name);
  if (!mesh->SetData(ObjMeshBuilder(reader).Build())) return nullptr;
  return mesh;
}

}  // namespace engine
