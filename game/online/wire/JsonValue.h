#pragma once
// Values of the wire: decoded JSON (maps, lists, strings, 64-bit integers, doubles, booleans,
// nothing) and what wire objects put into their member maps (also 32-bit integers, floats and
// nested wire objects).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

class DuskNetSerialisable;
class JsonValue;

using JsonList = std::vector<JsonValue>;

// A read or write of wire text or of a wire object that cannot go on.
class DuskNetException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A string-keyed map that keeps insertion order. Setting a present key replaces its value and
// keeps its position.
class JsonMap {
 public:
  JsonMap();
  JsonMap(const JsonMap&);
  JsonMap(JsonMap&&) noexcept;
  JsonMap& operator=(const JsonMap&);
  JsonMap& operator=(JsonMap&&) noexcept;
  ~JsonMap();

  size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  const JsonValue* Find(std::string_view key) const;
  JsonValue* Find(std::string_view key);
  void Set(std::string key, JsonValue value);

  // Entries in insertion order.
  const std::string& KeyAt(size_t i) const { return keys_[i]; }
  const JsonValue& ValueAt(size_t i) const;
  JsonValue& ValueAt(size_t i);

  friend bool operator==(const JsonMap& a, const JsonMap& b);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };

  std::vector<std::string> keys_;
  std::vector<JsonValue> values_;
  std::unordered_map<std::string, size_t, Hash, std::equal_to<>> index_;
};

class JsonValue {
 public:
  using Object = std::shared_ptr<DuskNetSerialisable>;
  using Data = std::variant<std::nullptr_t, std::string, bool, int32_t, int64_t, double, float,
                            JsonList, Object, JsonMap>;

  JsonValue() : data_(nullptr) {}
  JsonValue(std::nullptr_t) : data_(nullptr) {}             // NOLINT(google-explicit-constructor)
  JsonValue(std::string s) : data_(std::move(s)) {}         // NOLINT
  JsonValue(std::string_view s) : data_(std::string(s)) {}  // NOLINT
  JsonValue(const char* s) : data_(std::string(s)) {}       // NOLINT
  JsonValue(bool b) : data_(b) {}                           // NOLINT
  JsonValue(int32_t i) : data_(i) {}                        // NOLINT
  JsonValue(int64_t i) : data_(i) {}                        // NOLINT
  JsonValue(double d) : data_(d) {}                         // NOLINT
  JsonValue(float f) : data_(f) {}                          // NOLINT
  JsonValue(JsonList l) : data_(std::move(l)) {}            // NOLINT
  JsonValue(JsonMap m) : data_(std::move(m)) {}             // NOLINT
  // A wire object; a null pointer is nothing.
  template <class T>
  requires std::is_base_of_v<DuskNetSerialisable, T> JsonValue(std::shared_ptr<T> object)  // NOLINT
      : data_(nullptr) {
    if (object) data_ = Object(std::move(object));
  }
  // An absent string, array or map is nothing.
  template <class T>
  JsonValue(std::optional<T> value)  // NOLINT(google-explicit-constructor)
      : data_(nullptr) {
    if (value) *this = JsonValue(std::move(*value));
  }
  // An array of strings, integers or wire objects.
  template <class T>
  JsonValue(const std::vector<T>& array)  // NOLINT(google-explicit-constructor)
      : data_(JsonList(array.begin(), array.end())) {}

  bool IsNull() const { return std::holds_alternative<std::nullptr_t>(data_); }
  template <class T>
  bool Is() const {
    return std::holds_alternative<T>(data_);
  }
  template <class T>
  const T* Get() const {
    return std::get_if<T>(&data_);
  }
  template <class T>
  T* Get() {
    return std::get_if<T>(&data_);
  }
  const Data& Raw() const { return data_; }

  friend bool operator==(const JsonValue& a, const JsonValue& b) { return a.data_ == b.data_; }

 private:
  Data data_;
};
