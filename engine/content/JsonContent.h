#pragma once
// Reads the content's JSON documents. Every problem is logged as one error
// naming the file, the object path and the field; the load goes on with the
// field's default.
//
// Templates and scenes:
//   {"$objects": [{"name": "Root", "id": 1, "tag": "Untagged", "layer": 0 or "UI", "active": true,
//                  "position": [0, 0, 0], "rotation": [0, 0, 0, 1] (or "euler": [x, y, z]),
//                  "scale": [1, 1, 1], "hidden": false,
//                  "components": [{"$class": "Camera", "id": 2, "$enabled": true, "m_Fov": 60}],
//                  "children": [...]}]}
// Data assets:
//   {"$class": "LevelData", "m_Worlds": [...]}
//
// Field values: numbers; true/false; text; enum names (or numbers); vectors,
// quaternions and rects as arrays; colours as [r, g, b(, a)] or "#RRGGBB(AA)";
// curves as {"keys": [[t, v(, in, out)]...], "preWrap": "Clamp", "postWrap": "Loop"};
// floats may be "Infinity", "-Infinity" or "NaN"; arrays; records as objects;
// references to objects or components of the same document as {"$ref": id}
// (an object's id for object and transform fields, a component's own id for
// component fields); assets by resource path as text; none as null.

#include <memory>
#include <string>
#include <string_view>

#include "engine/content/Template.h"

namespace engine::content {

std::unique_ptr<Template> ParseTemplate(std::string_view text, const std::string& file);

// Makes the document's "$class" and fills it; nothing when the document is not one.
std::unique_ptr<Asset> ParseDataAsset(std::string_view text, const std::string& file);

// Which kind of document a JSON text is, from its top-level record: "$objects" makes a
// template, else "$class" a data asset; any other JSON is Other. Text that is not one JSON
// document is Invalid.
enum class DocumentKind { Template, DataAsset, Other, Invalid };

// Parses the text once and reads it as its kind. Invalid is logged as one error naming the file;
// Other gives no asset (the caller keeps the text as it is).
struct ContentRead {
  DocumentKind kind = DocumentKind::Other;
  std::unique_ptr<Asset> asset;
};
ContentRead ReadContent(std::string_view text, const std::string& file);

}  // namespace engine::content
