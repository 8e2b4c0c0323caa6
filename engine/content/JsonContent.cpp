/*
 * Reads JSON text into templates and data assets. The text is parsed once, its top-level record
 * decides the kind, and object trees are flattened into one list in which a parent comes before
 * its children. Each component's fields are visited on a default instance, and the visitor appends
 * their values to a flat list in visiting order. References by id are noted on the way and
 * resolved when the whole document has been read. Most problems are logged with the file and the
 * place, and reading goes on with the default value.
 */
#include "engine/content/JsonContent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/io/JsonText.h"

namespace engine::content {
namespace {

using json = nlohmann::json;

std::string Describe(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a flag";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "a number";
    case json::value_t::string:
      return "text \"" + j.get<std::string>() + "\"";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "a record";
    default:
      return "something else";
  }
}

// A whole number of the document within [min, max] (the parser keeps numbers past int64_t's
// range as unsigned).
bool Fits(const json& j, int64_t min, int64_t max) {
  // Compared as unsigned, because 9223372036854775808 would turn negative as an int64_t and slip
  // under max. The lower bound needs no test here: the callers' min is 0 or less.
  if (j.is_number_unsigned()) return j.get<uint64_t>() <= uint64_t(max);
  const int64_t v = j.get<int64_t>();
  return v >= min && v <= max;
}

// JSON has no literals for infinity and NaN, so these three exact texts stand for them. Other text
// fails and leaves out as it was.
bool ReadFloat(const json& j, double& out) {
  if (j.is_number()) {
    out = j.get<double>();
    return true;
  }
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "Infinity")
      out = std::numeric_limits<double>::infinity();
    else if (s == "-Infinity")
      out = -std::numeric_limits<double>::infinity();
    else if (s == "NaN")
      out = std::numeric_limits<double>::quiet_NaN();
    else
      return false;
    return true;
  }
  return false;
}

// The length must match exactly. A failure can leave the first elements already written, so
// callers read into a local array and copy it only on success.
template <size_t N>
bool ReadFloats(const json& j, float (&out)[N]) {
  if (!j.is_array() || j.size() != N) return false;
  for (size_t i = 0; i < N; ++i) {
    double d;
    if (!ReadFloat(j[i], d)) return false;
    out[i] = float(d);
  }
  return true;
}

bool ReadColor(const json& j, Color& out) {
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Alpha starts at 255, so the short form is opaque: "#FF8000" fills three channels with 255,
    // 128 and 0 and leaves the fourth.
    unsigned channels[4] = {0, 0, 0, 255};
    for (size_t c = 0; c < (s.size() - 1) / 2; ++c) {
      const std::string hex = s.substr(1 + c * 2, 2);
      // std::stoul alone is too lenient: it would take a sign or a space as in "+F", and it throws
      // when it finds no digit at all.
      if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
      channels[c] = unsigned(std::stoul(hex, nullptr, 16));
    }
    out = {channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f};
    return true;
  }
  if (j.is_array() && j.size() == 3) {
    float f[3];
    if (!ReadFloats(j, f)) return false;
    out = {f[0], f[1], f[2], 1.0f};
    return true;
  }
  float f[4];
  if (!ReadFloats(j, f)) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

// Takes either a bare array of keys or a record with "keys" and optional wrap modes. The curve is
// built aside and out is assigned only at the end, so a curve with a problem leaves the field's
// default whole.
bool ReadCurve(const json& j, AnimationCurve& out, std::string& problem) {
  const json* keys = &j;
  AnimationCurve curve;
  if (j.is_object()) {
    for (auto& [k, v] : j.items())
      if (k != "keys" && k != "preWrap" && k != "postWrap") {
        problem = "unknown curve entry \"" + k + "\"";
        return false;
      }
    if (!j.contains("keys")) {
      problem = "a curve needs \"keys\"";
      return false;
    }
    keys = &j["keys"];
    for (const char* which : {"preWrap", "postWrap"}) {
      if (!j.contains(which)) continue;
      const json& w = j[which];
      auto mode = w.is_string() ? ParseWrapMode(w.get<std::string>()) : std::nullopt;
      if (!mode) {
        problem = std::string("unknown wrap mode ") + Describe(w);
        return false;
      }
      (std::string_view(which) == "preWrap" ? curve.preWrapMode : curve.postWrapMode) = *mode;
    }
  }
  if (!keys->is_array()) {
    problem = "curve keys must be an array";
    return false;
  }
  std::vector<Keyframe> frames;
  for (const json& k : *keys) {
    // The last two numbers stay 0 when a key gives only time and value: [0.5, 2] becomes the frame
    // 0.5, 2, 0, 0.
    double f[4] = {0, 0, 0, 0};
    const bool sizeOk = k.is_array() && (k.size() == 2 || k.size() == 4);
    bool ok = sizeOk;
    for (size_t i = 0; ok && i < k.size(); ++i) ok = ReadFloat(k[i], f[i]);
    if (!ok) {
      problem = "a curve key is [time, value] or [time, value, in, out]";
      return false;
    }
    frames.push_back({float(f[0]), float(f[1]), float(f[2]), float(f[3])});
  }
  // The new curve built from the frames does not carry the wrap modes read above, so they are set
  // on it afterwards. A bare array gets a curve's default modes, not those the field had.
  const WrapMode pre = curve.preWrapMode, post = curve.postWrapMode;
  out = AnimationCurve(frames);
  out.preWrapMode = pre;
  out.postWrapMode = post;
  return true;
}

// A {"$ref": id} waiting for the whole document: where its value sits (by
// index, since the vectors grow while reading) and what the field wants.
struct PendingRef {
  // Indices into the template's objects and into that object's components; index below is the
  // place in the component's value list.
  int object;
  int component;
  size_t index;
  int64_t id;
  bool wantsObject;     // the field holds a scene object (or any object)
  bool wantsTransform;  // the field holds a transform
  std::string where;
};

// One document being read.
struct Reader {
  std::string file;
  std::vector<PendingRef> pending;
  // Objects and components share one set of ids, so an object and a component cannot both use the
  // same number.
  std::unordered_map<int64_t, LocalRef> ids;
  // Off for data assets, which have no objects that an id could name.
  bool allowLocalRefs = true;

  void Error(const std::string& where, const std::string& problem) const {
    Log::Error(file + ": " + where + ": " + problem);
  }
};

// Turns a component's or record's JSON into values, visiting a default instance
// for the field types and for the defaults of absent fields.
class JsonToValues final : public FieldVisitor {
 public:
  JsonToValues(Reader& reader, std::vector<content::Value>& out, const json* root,
               std::string where, std::vector<std::string> knownKeys, int object = -1,
               int component = -1)
      : reader_(reader), out_(out), object_(object), component_(component) {
    levels_.push_back({root, false, 0, {}});
    if (root) {
      // Keys the caller handles itself, such as "$class", count as taken from the start, so Finish
      // does not report them as unknown.
      for (const std::string& key : knownKeys)
        if (auto it = root->find(key); it != root->end()) levels_.back().taken.push_back(&*it);
    }
    path_.push_back(std::move(where));
  }

  // Reports the keys of the root that no field took.
  void Finish() { CheckUnknown(levels_.front()); }

  void Value(std::string_view name, bool& v) override {
    Scalar(name, v, "a flag", [](const json& j, bool& o) {
      if (!j.is_boolean()) return false;
      o = j.get<bool>();
      return true;
    });
  }
  void Value(std::string_view name, int64_t& v) override {
    WholeValue(name, v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
  }
  // One value is appended whether the entry is present, absent or refused, because values are
  // matched to fields by their order alone. A refused number leaves v at its default, and 300 for
  // a uint8_t field is refused rather than cut down.
  void WholeValue(std::string_view name, int64_t& v, int64_t min, int64_t max) override {
    if (const json* node = Next(name)) {
      if (!node->is_number_integer())
        Error(name, "expected a whole number, got " + Describe(*node));
      else if (!Fits(*node, min, max))
        Error(name, "expected a whole number from " + std::to_string(min) + " to " +
                        std::to_string(max) + ", got " + node->dump());
      else
        v = node->get<int64_t>();
    }
    out_.emplace_back(v);
  }
  void Value(std::string_view name, double& v) override {
    Scalar(name, v, "a number", [](const json& j, double& o) { return ReadFloat(j, o); });
  }
  void Value(std::string_view name, float& v) override {
    Scalar(name, v, "a number", [](const json& j, float& o) {
      double d;
      if (!ReadFloat(j, d)) return false;
      o = float(d);
      return true;
    });
  }
  void Value(std::string_view name, std::string& v) override {
    Scalar(name, v, "text", [](const json& j, std::string& o) {
      if (!j.is_string()) return false;
      o = j.get<std::string>();
      return true;
    });
  }
  void Value(std::string_view name, Vector2& v) override {
    Scalar(name, v, "[x, y]", [](const json& j, Vector2& o) {
      float f[2];
      if (!ReadFloats(j, f)) return false;
      o = {f[0], f[1]};
      return true;
    });
  }
  void Value(std::string_view name, Vector3& v) override {
    Scalar(name, v, "[x, y, z]", [](const json& j, Vector3& o) {
      float f[3];
      if (!ReadFloats(j, f)) return false;
      o = {f[0], f[1], f[2]};
      return true;
    });
  }
  void Value(std::string_view name, Vector4& v) override {
    Scalar(name, v, "[x, y, z, w]", [](const json& j, Vector4& o) {
      float f[4];
      if (!ReadFloats(j, f)) return false;
      o = {f[0], f[1], f[2], f[3]};
      return true;
    });
  }
  void Value(std::string_view name, Quaternion& v) override {
    Scalar(name, v, "[x, y, z, w] or {\"euler\": [x, y, z]}", [](const json& j, Quaternion& o) {
      float f[4];
      // A value that is not an array of four falls through to the euler form. That record must
      // have no other member, so {"euler": [0, 90, 0], "x": 1} is an error.
      if (ReadFloats(j, f)) {
        o = {f[0], f[1], f[2], f[3]};
        return true;
      }
      float e[3];
      if (j.is_object() && j.size() == 1 && j.contains("euler") && ReadFloats(j["euler"], e)) {
        o = Quaternion::Euler(e[0], e[1], e[2]);
        return true;
      }
      return false;
    });
  }
  void Value(std::string_view name, Color& v) override {
    Scalar(name, v, "[r, g, b, a] or \"#RRGGBBAA\"", &ReadColor);
  }
  void Value(std::string_view name, Rect& v) override {
    Scalar(name, v, "[x, y, width, height]", [](const json& j, Rect& o) {
      float f[4];
      if (!ReadFloats(j, f)) return false;
      o = {f[0], f[1], f[2], f[3]};
      return true;
    });
  }
  void Value(std::string_view name, AnimationCurve& v) override {
    const json* node = Next(name);
    std::string problem;
    if (node && !ReadCurve(*node, v, problem)) Error(name, problem);
    out_.emplace_back(v);
  }
  void EnumValue(std::string_view name, int64_t& v, const EnumInfo& info) override {
    const json* node = Next(name);
    if (node) {
      if (node->is_string()) {
        // Names work only for an enumeration with a name table; without one, parse finds nothing
        // and just the number form is left. A number within the underlying type's range is taken
        // even when no name belongs to it.
        if (auto parsed = info.parse(node->get<std::string>()))
          v = *parsed;
        else
          Error(name, "unknown name " + Describe(*node));
      } else if (node->is_number_integer()) {
        if (Fits(*node, info.min, info.max))
          v = node->get<int64_t>();
        else
          Error(name, "expected a name or a number from " + std::to_string(info.min) + " to " +
                          std::to_string(info.max) + ", got " + node->dump());
      } else {
        Error(name, "expected a name, got " + Describe(*node));
      }
    }
    out_.emplace_back(v);
  }
  void Reference(std::string_view name, const RefField& ref) override {
    const json* node = Next(name);
    // An absent entry keeps the reference the default instance holds, while an explicit null
    // clears it.
    if (!node) {
      Object* current = ref.Get();
      if (current)
        out_.emplace_back(Ref<Object>(current));
      else
        out_.emplace_back(std::monostate{});
      return;
    }
    // The slot is appended before the checks, so each return below leaves exactly one value for
    // this field; success replaces it through out_.back().
    out_.emplace_back(std::monostate{});
    if (node->is_null()) return;
    if (node->is_object() && node->size() == 1 && node->contains("$ref") &&
        (*node)["$ref"].is_number_integer()) {
      if (!reader_.allowLocalRefs) {
        Error(name, "a data asset cannot refer to scene objects");
        return;
      }
      // Holds the place until ResolveRefs writes the real target at this index. The id may belong
      // to an object further down the document, so it cannot be looked up yet.
      out_.back() = LocalRef{};
      const bool wantsTransform = *ref.type == typeid(Transform);
      // A plain Object field counts as wanting a scene object, so a component's id is refused for
      // it.
      const bool wantsObject = *ref.type == typeid(SceneObject) || *ref.type == typeid(Object);
      reader_.pending.push_back({object_, component_, out_.size() - 1,
                                 (*node)["$ref"].get<int64_t>(), wantsObject, wantsTransform,
                                 Where(name)});
      return;
    }
    if (node->is_string() && ref.isAsset) {
      const std::string& path = node->get_ref<const std::string&>();
      Asset* asset =
          Engine::Current().Service<ResourceService>().Load(path, *ref.type, ref.accepts);
      if (asset)
        out_.back() = Ref<Object>(asset);
      else
        Error(name, "no " + std::string(ClassName(*ref.type)) + " at \"" + path + "\"");
      return;
    }
    Error(name, std::string(ref.isAsset ? "expected a resource path" : "expected {\"$ref\": id}") +
                    ", got " + Describe(*node));
  }
  void BeginRecord(std::string_view name) override {
    const json* node = Next(name);
    if (node && !node->is_object()) {
      Error(name, "expected a record, got " + Describe(*node));
      // Treated as absent from here on: the fields inside take their defaults without an error for
      // each, and the value list keeps its usual shape.
      node = nullptr;
    }
    path_.push_back(Segment(name));
    // No value marks a record in the list; its fields follow directly among those of the enclosing
    // level.
    levels_.push_back({node, false, 0, {}});
  }
  void EndRecord() override {
    CheckUnknown(levels_.back());
    levels_.pop_back();
    path_.pop_back();
  }
  size_t BeginArray(std::string_view name, size_t size) override {
    const json* node = Next(name);
    if (node && !node->is_array()) {
      Error(name, "expected an array, got " + Describe(*node));
      node = nullptr;
    }
    // The document's length replaces the default one, and an absent array keeps its default
    // elements. For [5, 6, 7] over a default of two elements, the list gets a Count of 3 and then
    // three values.
    const size_t n = node ? node->size() : size;
    out_.emplace_back(Count{n});
    path_.push_back(Segment(name));
    levels_.push_back({node, true, 0, {}});
    return n;
  }
  void EndArray() override {
    // Elements have no names, so there are no unknown members to look for as at the end of a
    // record.
    levels_.pop_back();
    path_.pop_back();
  }

 private:
  struct Level {
    const json* node;  // null: the field is absent, defaults are taken
    bool array;
    // The next element to hand out; used only when the level is an array.
    size_t next;
    std::vector<const json*> taken;  // the members a field read (or a known key names)
  };

  // Finds the entry for a field: by position in an array, by name in a record. Null means absent,
  // and beneath an absent level everything is absent too.
  const json* Next(std::string_view name) {
    Level& top = levels_.back();
    if (!top.node) return nullptr;
    if (top.array) {
      // Noted before the step forward, so that an error names the element being read and not the
      // one after it.
      elementIndex_ = top.next;
      return top.next < top.node->size() ? &(*top.node)[top.next++] : nullptr;
    }
    auto it = top.node->find(name);
    if (it == top.node->end()) return nullptr;
    top.taken.push_back(&*it);
    return &*it;
  }

  // The members read are kept by address: a record whose every member was read (nearly all)
  // is done in one comparison.
  void CheckUnknown(Level& level) {
    if (!level.node || level.array) return;
    std::vector<const json*>& taken = level.taken;
    // Two fields can read the same member, or a field can share a known key's name. Repeats are
    // removed first, or they would make up for an unread member in the size comparison.
    std::sort(taken.begin(), taken.end());
    taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
    if (taken.size() == level.node->size()) return;
    for (auto& [key, value] : level.node->items())
      if (!std::binary_search(taken.begin(), taken.end(), &value))
        reader_.Error(Where({}), "unknown field \"" + key + "\"");
  }

  // Reads into a copy, so a failed read cannot leave v half changed. The value is appended in
  // either case, which keeps the list in step with the fields.
  template <class T, class Read>
  void Scalar(std::string_view name, T& v, const char* expected, Read read) {
    if (const json* node = Next(name)) {
      T parsed = v;
      if (read(*node, parsed))
        v = parsed;
      else
        Error(name, std::string("expected ") + expected + ", got " + Describe(*node));
    }
    out_.emplace_back(v);
  }

  std::string Segment(std::string_view name) const {
    if (!name.empty()) return std::string(name);
    return "[" + std::to_string(elementIndex_) + "]";
  }

  std::string Where(std::string_view name) const {
    // Index segments join without a dot: a path of "Root Mover", "m_Rows" and "[2]" with the name
    // "m_Speed" gives "Root Mover.m_Rows[2].m_Speed".
    std::string where = path_[0];
    for (size_t i = 1; i < path_.size(); ++i) where += (path_[i][0] == '[' ? "" : ".") + path_[i];
    if (!name.empty())
      where += "." + std::string(name);
    else if (levels_.back().array)
      where += "[" + std::to_string(elementIndex_) + "]";
    return where;
  }

  void Error(std::string_view name, const std::string& problem) const {
    reader_.Error(Where(name), problem);
  }

  Reader& reader_;
  std::vector<content::Value>& out_;
  int object_, component_;  // where out_ sits in the template
  std::vector<Level> levels_;
  std::vector<std::string> path_;
  size_t elementIndex_ = 0;
};

bool ParseJson(std::string_view text, const std::string& file, json& out) {
  std::string problem;
  if (ParseJsonText(text, out, problem)) return true;
  Log::Error(file + ": not valid JSON (" + problem + ")");
  return false;
}

void ReadComponent(Reader& reader, const json& c, const std::string& objectPath, ObjectData& object,
                   int objectIndex) {
  // Appended before the checks, so a component that cannot be read still takes its place and later
  // ones keep the index they have in the document.
  ComponentData& data = object.components.emplace_back();
  const int componentIndex = int(object.components.size()) - 1;
  if (!c.is_object() || !c.contains("$class") || !c["$class"].is_string()) {
    reader.Error(objectPath, "a component needs a \"$class\"");
    return;
  }
  const std::string& className = c["$class"].get_ref<const std::string&>();
  const ClassInfo* info = ClassRegistry::Find(className);
  if (!info || info->kind != ClassInfo::Kind::Component) {
    reader.Error(objectPath, "unknown component class \"" + className + "\"");
    // Returns before the id is stored, so references to this component are reported as well when
    // they are resolved.
    return;
  }
  if (c.contains("id")) {
    // emplace does not overwrite: with a duplicate id the first holder keeps it, and the second is
    // reported but still read.
    if (!c["id"].is_number_integer() ||
        !reader.ids.emplace(c["id"].get<int64_t>(), LocalRef{objectIndex, componentIndex}).second)
      reader.Error(objectPath + " " + className, "duplicate or bad id");
  }
  data.type = info;
  if (c.contains("$enabled")) {
    if (c["$enabled"].is_boolean())
      data.enabled = c["$enabled"].get<bool>();
    else
      reader.Error(objectPath + " " + className, "\"$enabled\" must be a flag");
  }
  // A throwaway instance: visiting it supplies the field types and the defaults, and only the
  // collected values stay in the template.
  std::unique_ptr<Component> defaults = info->makeComponent();
  JsonToValues visitor(reader, data.values, &c, objectPath + " " + className,
                       {"$class", "id", "$enabled"}, objectIndex, componentIndex);
  defaults->Fields(visitor);
  visitor.Finish();
}

// `path` holds the parent's path on entry and again on return: one buffer serves the whole
// tree, so the cost of the paths grows with the depth and not with its square.
void ReadObject(Reader& reader, const json& o, int parent, std::string& path, Template& out) {
  if (!o.is_object()) {
    reader.Error(path.empty() ? "$objects" : path, "an object must be a record");
    return;
  }
  // The object takes its index before its children are read. A root with children A and C, where A
  // has a child B, gives root, A, B, C at 0 to 3 with parents -1, 0, 1, 0.
  const int index = int(out.objects.size());
  out.objects.emplace_back();
  // Valid only until the children are read, since they append to the same vector and may move it.
  // Code after that point must go through the index.
  ObjectData& d = out.objects.back();
  d.parent = parent;
  // A name that is not text falls back to "Object" here and is reported in the loop below.
  d.name = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "Object";
  const size_t parentLength = path.size();
  if (!path.empty()) path += '/';
  path += d.name;

  auto bad = [&](const std::string& key, const char* expected) {
    reader.Error(path, "\"" + key + "\" must be " + expected + ", got " + Describe(o[key]));
  };
  for (auto& [key, value] : o.items()) {
    if (key == "name") {
      if (!value.is_string()) bad(key, "text");
    } else if (key == "id") {
      if (!value.is_number_integer() ||
          !reader.ids.emplace(value.get<int64_t>(), LocalRef{index, LocalRef::kObject}).second)
        reader.Error(path, "duplicate or bad id");
    } else if (key == "tag") {
      if (value.is_string())
        d.tag = value.get<std::string>();
      else
        bad(key, "text");
    } else if (key == "layer") {
      // The range is tested on the 64-bit value before it is narrowed to int, so a huge number
      // cannot wrap into 0 to 31.
      if (value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() < 32)
        d.layer = value.get<int>();
      else if (value.is_string() && LayerFromName(value.get<std::string>()) >= 0)
        d.layer = LayerFromName(value.get<std::string>());
      else
        bad(key, "a layer number 0 to 31 or a layer name");
    } else if (key == "active") {
      if (value.is_boolean())
        d.active = value.get<bool>();
      else
        bad(key, "a flag");
    } else if (key == "hidden") {
      if (value.is_boolean())
        d.hidden = value.get<bool>();
      else
        bad(key, "a flag");
    } else if (key == "position" || key == "scale" || key == "euler") {
      float f[3];
      if (!ReadFloats(value, f)) {
        bad(key, "[x, y, z]");
      } else if (key == "position") {
        d.position = {f[0], f[1], f[2]};
      } else if (key == "scale") {
        d.scale = {f[0], f[1], f[2]};
      } else {
        // The json type iterates its keys in alphabetical order, so when an object has both
        // "euler" and a valid "rotation", the latter is applied last and wins.
        d.rotation = Quaternion::Euler(f[0], f[1], f[2]);
      }
    } else if (key == "rotation") {
      float f[4];
      if (ReadFloats(value, f))
        d.rotation = {f[0], f[1], f[2], f[3]};
      else
        bad(key, "[x, y, z, w]");
    } else if (key != "components" && key != "children") {
      reader.Error(path, "unknown entry \"" + key + "\"");
    }
  }
  // Components and children wait until the loop is done, so the object's own entries are complete
  // by then, and the components are read before the children can move the object.
  if (o.contains("components")) {
    if (!o["components"].is_array())
      bad("components", "an array");
    else
      for (const json& c : o["components"])
        ReadComponent(reader, c, path, out.objects[size_t(index)], index);
  }
  if (o.contains("children")) {
    if (!o["children"].is_array())
      bad("children", "an array");
    else
      for (const json& child : o["children"]) ReadObject(reader, child, index, path, out);
  }
  path.resize(parentLength);
}

// Runs once the ids of the whole document are known, so references may point forwards, backwards
// or to their own component. One that fails is logged and its placeholder stays.
void ResolveRefs(Reader& reader, Template& t) {
  for (const PendingRef& p : reader.pending) {
    auto it = reader.ids.find(p.id);
    if (it == reader.ids.end()) {
      reader.Error(p.where, "no object or component with id " + std::to_string(p.id));
      continue;
    }
    // A copy, because the change below must not reach other references to the same id.
    LocalRef ref = it->second;
    const bool isObject = ref.component == LocalRef::kObject;
    if (p.wantsTransform && isObject) {
      // An object's id also serves a transform field: if id 7 is the object at index 2, the field
      // gets that object's transform.
      ref.component = LocalRef::kTransform;
    } else if (!p.wantsObject && isObject && !p.wantsTransform) {
      reader.Error(p.where, "id " + std::to_string(p.id) + " is an object (\"" +
                                t.objects[size_t(ref.object)].name +
                                "\"); a component field needs the component's own id");
      continue;
    } else if (p.wantsObject && !isObject) {
      reader.Error(p.where, "id " + std::to_string(p.id) +
                                " is a component; an object field needs the object's id");
      continue;
    }
    // The indices are real ones here: references are queued only when local refs are allowed,
    // which is the case for components of a template but not for data assets. Whether a component
    // is of the field's type is not tested in this function.
    t.objects[size_t(p.object)].components[size_t(p.component)].values[p.index] = ref;
  }
}

// The document's kind from its top-level record.
DocumentKind KindOf(const json& doc) {
  if (!doc.is_object()) return DocumentKind::Other;
  // "$objects" is tested first, so a record that has both keys counts as a template.
  if (doc.contains("$objects")) return DocumentKind::Template;
  if (doc.contains("$class")) return DocumentKind::DataAsset;
  return DocumentKind::Other;
}

std::unique_ptr<Template> ReadTemplate(const json& doc, const std::string& file) {
  auto out = std::make_unique<Template>();
  if (!doc.is_object() || !doc.contains("$objects") || !doc["$objects"].is_array()) {
    Log::Error(file + ": a scene or template needs \"$objects\": [...]");
    // The result is an empty template and not null, so callers get an object to use even for a
    // malformed document.
    return out;
  }
  for (auto& [key, value] : doc.items())
    if (key != "$objects") Log::Error(file + ": unknown entry \"" + key + "\"");
  Reader reader{file, {}, {}, true};
  std::string path;
  for (const json& o : doc["$objects"]) ReadObject(reader, o, -1, path, *out);
  ResolveRefs(reader, *out);
  return out;
}

std::unique_ptr<Asset> ReadDataAsset(const json& doc, const std::string& file) {
  if (!doc.is_object() || !doc.contains("$class") || !doc["$class"].is_string()) {
    Log::Error(file + ": a data asset needs a \"$class\"");
    return nullptr;
  }
  const std::string& className = doc["$class"].get_ref<const std::string&>();
  const ClassInfo* info = ClassRegistry::Find(className);
  // makeObject is null for component classes, so naming one here ends in the error below.
  std::unique_ptr<Object> made = info && info->makeObject ? info->makeObject() : nullptr;
  if (!made || !dynamic_cast<Asset*>(made.get())) {
    Log::Error(file + ": \"" + className + "\" is not a data asset class");
    return nullptr;
  }
  // Ownership moves over only after the cast above has succeeded; on the error path, made still
  // deletes the object.
  std::unique_ptr<Asset> asset(static_cast<Asset*>(made.release()));
  Reader reader{file, {}, {}, false};
  std::vector<Value> values;
  JsonToValues visitor(reader, values, &doc, className, {"$class"});
  // Unlike for a component, the visited object is the result itself, so plain values land in it
  // during the visit. References are only collected in the list.
  asset->Fields(visitor);
  visitor.Finish();
  ApplyValues(values, *asset);  // the references; the visit wrote the rest already
  return asset;
}

}  // namespace

// The kind tells what the document presents itself as, not that it was read well: a data asset of
// an unknown class comes back as DataAsset with a null asset.
ContentRead ReadContent(std::string_view text, const std::string& file) {
  json doc;
  if (!ParseJson(text, file, doc)) return {DocumentKind::Invalid, nullptr};
  switch (const DocumentKind kind = KindOf(doc)) {
    case DocumentKind::Template:
      return {kind, ReadTemplate(doc, file)};
    case DocumentKind::DataAsset:
      return {kind, ReadDataAsset(doc, file)};
    default:
      return {kind, nullptr};
  }
}

// Text that does not parse gives an empty template, where ParseDataAsset gives null.
std::unique_ptr<Template> ParseTemplate(std::string_view text, const std::string& file) {
  json doc;
  if (!ParseJson(text, file, doc)) return std::make_unique<Template>();
  return ReadTemplate(doc, file);
}

std::unique_ptr<Asset> ParseDataAsset(std::string_view text, const std::string& file) {
  json doc;
  if (!ParseJson(text, file, doc)) return nullptr;
  return ReadDataAsset(doc, file);
}

}  // namespace engine::content
