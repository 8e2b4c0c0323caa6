#pragma once
// Nodes of a node-based map (std::map, std::set, ...) kept aside for later inserts, so that a
// key first written in the middle of play allocates nothing. A spare keeps the capacity of its
// key and its old value; an erased entry becomes a spare again while fewer than the reserved
// count are kept.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

template <class Map>
class SpareNodes {
 public:
  using Node = typename Map::node_type;

  // Makes `count` spares whose keys take up to `keyLength` bytes without allocating; each
  // spare's value is made by `value()`.
  template <class MakeValue>
  void Reserve(size_t count, size_t keyLength, MakeValue&& value) {
    if (count > limit_) limit_ = count;
    nodes_.reserve(limit_);
    Map scratch;
    while (nodes_.size() < count) {
      std::string key;
      key.reserve(keyLength);
      nodes_.push_back(scratch.extract(scratch.emplace(std::move(key), value()).first));
    }
  }
  void Reserve(size_t count, size_t keyLength) {
    Reserve(count, keyLength, [] { return typename Map::mapped_type(); });
  }

  // Inserts `key`, which the map must not hold, on a spare if one is left. The entry's value is
  // whatever the spare held last: the caller sets it.
  typename Map::iterator Insert(Map& map, std::string_view key) {
    if (nodes_.empty()) return map.emplace(std::string(key), typename Map::mapped_type()).first;
    Node node = std::move(nodes_.back());
    nodes_.pop_back();
    node.key().assign(key.data(), key.size());
    return map.insert(std::move(node)).position;
  }

  // Erases the entry and keeps its node as a spare while fewer than the reserved count are kept.
  void Erase(Map& map, typename Map::iterator at) {
    if (nodes_.size() < limit_) {
      nodes_.push_back(map.extract(at));
    } else {
      map.erase(at);
    }
  }

  size_t size() const { return nodes_.size(); }

 private:
  std::vector<Node> nodes_;
  size_t limit_ = 0;
};

}  // namespace engine
