#include "engine/io/JsonMembers.h"

#include <simdjson.h>

#include <unordered_map>

#include "engine/io/JsonText.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Collects the top-level members straight from the parser's events, in one pass: the DOM's
// order-keeping object looks every key up linearly, which makes a large table quadratic. A
// nested value is kept as its compact text, written as it arrives.
class MemberCollector {
 public:
  std::vector<JsonMember> members;
  std::string error;

  bool null() { return Scalar("null", true); }
  bool boolean(bool v) { return Scalar(v ? "true" : "false"); }
  bool number_integer(json::number_integer_t v) { return Scalar(std::to_string(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return Scalar(std::to_string(v)); }
  bool number_float(json::number_float_t v, const std::string&) { return Scalar(json(v).dump()); }
  bool string(std::string& v) {
    if (depth_ == 1) {
      Member().text = std::move(v);
      return true;
    }
    return Scalar(json(v).dump());
  }
  bool binary(json::binary_t&) { return Fail("binary values are not JSON text"); }
  bool start_object(std::size_t) { return Open('{'); }
  bool end_object() { return Close('}'); }
  bool start_array(std::size_t) { return Open('['); }
  bool end_array() { return Close(']'); }
  bool key(std::string& k) {
    if (depth_ == 1) {
      auto [it, added] = index_.emplace(k, members.size());
      // A repeated key keeps its first place and takes the later value.
      if (added) members.push_back({std::move(k), std::nullopt});
      current_ = it->second;
      return true;
    }
    Separate();
    nested_ += json(k).dump();
    nested_ += ':';
    first_ = true;  // the value follows the colon with no comma
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    return Fail(e.what());
  }

 private:
  JsonMember& Member() { return members[current_]; }

  bool Fail(std::string why) {
    error = std::move(why);
    return false;
  }
  void Separate() {
    if (!first_) nested_ += ',';
    first_ = false;
  }
  bool Scalar(std::string text, bool isNull = false) {
    if (depth_ == 0) return Fail("the text is not an object");
    if (depth_ == 1) {
      if (isNull)
        Member().text.reset();
      else
        Member().text = std::move(text);
      return true;
    }
    Separate();
    nested_ += text;
    return true;
  }
  bool Open(char bracket) {
    if (depth_ == 0) {
      if (bracket != '{') return Fail("the text is not an object");
    } else {
      if (depth_ == 1) {
        nested_.clear();
        first_ = true;
      }
      Separate();
      nested_ += bracket;
      first_ = true;
    }
    ++depth_;
    return true;
  }
  bool Close(char bracket) {
    --depth_;
    if (depth_ >= 1) {
      nested_ += bracket;
      first_ = false;
      if (depth_ == 1) Member().text = std::move(nested_);
    }
    return true;
  }

  int depth_ = 0;
  size_t current_ = 0;
  bool first_ = true;
  std::string nested_;
  std::unordered_map<std::string, size_t> index_;
};

// The quick read of a well-formed table whose values are all strings, numbers, booleans or
// nulls, which every shipped one is: simdjson checks the whole text many times faster than
// nlohmann-json reads it, and the members come out as the collector would give them. None for
// anything else (a nested value, anything simdjson refuses), which the collector then reads.
std::optional<std::vector<JsonMember>> QuickMembers(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  thread_local simdjson::dom::parser parser;
  thread_local const bool ready = parser.allocate(64 * 1024, kMaxJsonDepth) == simdjson::SUCCESS;
  simdjson::dom::element root;
  if (!ready || parser.parse(text.data(), text.size(), true).get(root) != simdjson::SUCCESS ||
      !root.is_object())
    return std::nullopt;
  const simdjson::dom::object object = root.get_object().value_unsafe();
  std::vector<JsonMember> members;
  members.reserve(object.size());
  std::unordered_map<std::string_view, size_t> index;
  using Type = simdjson::dom::element_type;
  for (simdjson::dom::key_value_pair member : object) {
    std::optional<std::string> value;
    switch (member.value.type()) {
      case Type::STRING:
        value = std::string(member.value.get_string().value_unsafe());
        break;
      case Type::INT64:
        value = std::to_string(member.value.get_int64().value_unsafe());
        break;
      case Type::UINT64:
        value = std::to_string(member.value.get_uint64().value_unsafe());
        break;
      case Type::DOUBLE:
        value = json(member.value.get_double().value_unsafe()).dump();
        break;
      case Type::BOOL:
        value = member.value.get_bool().value_unsafe() ? "true" : "false";
        break;
      case Type::NULL_VALUE:
        break;
      case Type::ARRAY:
      case Type::OBJECT:
        return std::nullopt;
    }
    // A repeated key keeps its first place and takes the later value.
    auto [it, added] = index.emplace(member.key, members.size());
    if (added)
      members.push_back({std::string(member.key), std::move(value)});
    else
      members[it->second].text = std::move(value);
  }
  return members;
}

}  // namespace

std::optional<std::vector<JsonMember>> ParseJsonMembers(std::string_view text,
                                                        std::string* problem) {
  if (auto members = QuickMembers(text)) return members;
  std::string why = JsonShapeProblem(text);
  MemberCollector collector;
  if (why.empty()) {
    try {
      if (!json::sax_parse(text, &collector)) why = collector.error;
    } catch (const std::exception& e) {
      why = e.what();
    }
  }
  if (why.empty()) return std::move(collector.members);
  if (problem) *problem = std::move(why);
  return std::nullopt;
}

}  // namespace engine
