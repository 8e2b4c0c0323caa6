/*
 * Keeps a map's entries in two parallel vectors, which hold the order, and an index from key to
 * position, which serves lookups. Set grows all three together, and no method removes a single
 * entry, so the stored positions stay right.
 */
#include "game/online/wire/JsonValue.h"

#include "game/online/wire/DuskNetSerialisable.h"

JsonMap::JsonMap() = default;
JsonMap::JsonMap(const JsonMap&) = default;
JsonMap::JsonMap(JsonMap&&) noexcept = default;
JsonMap& JsonMap::operator=(const JsonMap&) = default;
JsonMap& JsonMap::operator=(JsonMap&&) noexcept = default;
JsonMap::~JsonMap() = default;

// The pointer holds only until Set adds a key, which can move the values.
const JsonValue* JsonMap::Find(std::string_view key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &values_[it->second];
}

JsonValue* JsonMap::Find(std::string_view key) {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &values_[it->second];
}

void JsonMap::Set(std::string key, JsonValue value) {
  if (JsonValue* present = Find(key)) {
    *present = std::move(value);
    return;
  }
  // The size before the push is the new entry's position, and key is still needed here, so this
  // comes before the moves.
  index_.emplace(key, keys_.size());
  keys_.push_back(std::move(key));
  values_.push_back(std::move(value));
}

const JsonValue& JsonMap::ValueAt(size_t i) const {
  return values_[i];
}

JsonValue& JsonMap::ValueAt(size_t i) {
  return values_[i];
}

bool operator==(const JsonMap& a, const JsonMap& b) {
  // Order counts: the same entries inserted in another order compare unequal.
  return a.keys_ == b.keys_ && a.values_ == b.values_;
}
