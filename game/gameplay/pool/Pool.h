#pragma once
// A stack of spare objects for reuse: Get hands out the object added last.
// Nodes are linked by index, so growing the store never invalidates a link,
// and after the store has reached its working size nothing allocates. The pool
// holds its objects without owning them.

#include <algorithm>
#include <cassert>
#include <vector>

template <class T>
class Pool {
 public:
  Pool() : Pool(8) {}
  // A negative capacity is 0: the first Add grows the store.
  explicit Pool(int capacity) : m_PoolStore(size_t(std::max(capacity, 0))) { InitStore(); }

  int capacity() const { return int(m_PoolStore.size()); }

  // None is ignored.
  void Add(T* value) {
    if (!value) return;
    assert(!Holds(value) && "an object added twice would be handed out twice");
    if (m_Free == kNone) Grow();
    const int node = m_Free;
    m_Free = m_PoolStore[size_t(node)].m_Next;
    m_PoolStore[size_t(node)] = {value, m_Used};
    m_Used = node;
  }

  // None when the pool holds no object.
  T* Get() {
    if (m_Used == kNone) return nullptr;
    const int node = m_Used;
    T* value = m_PoolStore[size_t(node)].m_Value;
    m_Used = m_PoolStore[size_t(node)].m_Next;
    m_PoolStore[size_t(node)] = {nullptr, m_Free};
    m_Free = node;
    return value;
  }

 private:
  static constexpr int kNone = -1;
  static constexpr int kGrowth = 16;

  struct PoolNode {
    T* m_Value = nullptr;
    int m_Next = kNone;  // index of the next node on this node's list
  };

  void InitStore() {
    Link(0);
    m_Used = kNone;
  }

  // Links the nodes from first to the end into the free list.
  void Link(int first) {
    const int n = capacity();
    for (int i = first; i < n; ++i) m_PoolStore[size_t(i)] = {nullptr, i + 1 < n ? i + 1 : kNone};
    m_Free = first < n ? first : kNone;
  }

  void Grow() {
    const int first = capacity();
    m_PoolStore.resize(m_PoolStore.size() + kGrowth);
    Link(first);
  }

  bool Holds(const T* value) const {
    for (int node = m_Used; node != kNone; node = m_PoolStore[size_t(node)].m_Next)
      if (m_PoolStore[size_t(node)].m_Value == value) return true;
    return false;
  }

  std::vector<PoolNode> m_PoolStore;
  int m_Free = kNone;  // head of the nodes that hold no object
  int m_Used = kNone;  // head of the stack of nodes that hold one
};
