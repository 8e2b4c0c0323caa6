#pragma once
// Wavefront OBJ models as meshes (the resource loader for ".obj" files uses
// this; see ObjFiles.cpp for how materials and normals are read).

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Mesh;

// A mesh from an OBJ text and the text of its material file (may be empty).
// Bad input logs an error naming `where` and gives null.
std::unique_ptr<Mesh> ParseObjMesh(std::string_view obj, std::string_view mtl,
                                   const std::string& name, std::string_view where);

}  // namespace engine
