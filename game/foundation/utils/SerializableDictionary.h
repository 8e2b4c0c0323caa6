#pragma once
// A dictionary that saves as two parallel lists, keys and values. It keeps its
// entries in insertion order, so a save is reproducible.
//
// The engine has no save or load callbacks for records: the owner calls
// OnBeforeSerialize before writing the two lists and OnAfterDeserialize after
// reading them, and catches what the latter throws.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

template <class TKey, class TValue>
class SerializableDictionary {
 public:
  using Entry = std::pair<TKey, TValue>;

  // The saved form: entry i is (keys[i], values[i]).
  std::vector<TKey> keys;
  std::vector<TValue> values;

  SerializableDictionary() : m_serial(++s_lastSerial) {}
  SerializableDictionary(const SerializableDictionary& other)
      : keys(other.keys),
        values(other.values),
        m_entries(other.m_entries),
        m_index(other.m_index),
        m_serial(++s_lastSerial) {}
  SerializableDictionary& operator=(const SerializableDictionary& other) {
    keys = other.keys;
    values = other.values;
    m_entries = other.m_entries;
    m_index = other.m_index;
    return *this;
  }

  // This dictionary's identity number in the log lines (a serial, never an address).
  int GetHashCode() const { return m_serial; }

  // Throws std::invalid_argument when the key is already present.
  void Add(const TKey& key, const TValue& value) {
    if (m_index.contains(key))
      throw std::invalid_argument("An item with the same key has already been added.");
    m_index.emplace(key, m_entries.size());
    m_entries.emplace_back(key, value);
  }
  // The value for the key, added with a default value when missing.
  TValue& operator[](const TKey& key) {
    if (auto it = m_index.find(key); it != m_index.end()) return m_entries[it->second].second;
    Add(key, TValue{});
    return m_entries.back().second;
  }
  // Throws std::out_of_range when the key is missing.
  const TValue& at(const TKey& key) const { return m_entries[m_index.at(key)].second; }
  bool TryGetValue(const TKey& key, TValue& value) const {
    const auto it = m_index.find(key);
    if (it == m_index.end()) return false;
    value = m_entries[it->second].second;
    return true;
  }
  bool ContainsKey(const TKey& key) const { return m_index.contains(key); }
  bool Remove(const TKey& key) {
    const auto it = m_index.find(key);
    if (it == m_index.end()) return false;
    const size_t at = it->second;
    m_index.erase(it);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [k, i] : m_index)
      if (i > at) --i;
    return true;
  }
  void Clear() {
    m_entries.clear();
    m_index.clear();
  }
  int Count() const { return static_cast<int>(m_entries.size()); }
  auto begin() const { return m_entries.begin(); }
  auto end() const { return m_entries.end(); }

  // Writes the entries into keys and values, in insertion order.
  void OnBeforeSerialize() {
    engine::Log::Info(
        engine::Format("SERIALIZE: About to serialize {0} with {1} keys.", m_serial, Count()));
    keys.clear();
    values.clear();
    for (const auto& [key, value] : m_entries) {
      keys.push_back(key);
      values.push_back(value);
    }
    engine::Log::Info(
        engine::Format("SERIALIZE: Finished serializing {0} with {1} keys.", m_serial, Count()));
  }

  // Rebuilds the entries from keys and values. Lists of different lengths throw
  // std::runtime_error after the dictionary was emptied; a repeated key throws
  // std::invalid_argument, keeping the entries added before it.
  void OnAfterDeserialize() {
    engine::Log::Info(engine::Format("SERIALIZE: About to deserialize {0} with {1} keys.", m_serial,
                                     keys.size()));
    Clear();
    if (keys.size() != values.size()) {
      throw std::runtime_error(engine::Format(
          "there are {0} keys and {1} values after deserialization. Make sure that both key and "
          "value types are serializable.",
          keys.size(), values.size()));
    }
    for (size_t i = 0; i < keys.size(); ++i) Add(keys[i], values[i]);
    engine::Log::Info(engine::Format("SERIALIZE: Finished deserializing {0} with {1} keys.",
                                     m_serial, keys.size()));
  }

 private:
  std::vector<Entry> m_entries;
  std::unordered_map<TKey, size_t> m_index;
  int m_serial;
  inline static int s_lastSerial = 0;
};
