/*
 * Gives objects their identity and makes stale references detectable. Constructing an object takes
 * a slot from a process-wide table and copies that slot's generation; the object counts as alive
 * while the two match. Destruction retires the slot, which saves the name and moves the generation
 * on, and then releases it to a free list for a later object. Class names are demangled once per
 * type and cached.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {
namespace detail {
namespace {

constexpr uint32_t kChunkSize = 4096;

// Chunks are never freed: a Ref may point at its slot after the object, or even
// the engine, is gone. Only the main thread makes and destroys objects.
struct SlotTable {
  std::vector<std::unique_ptr<std::array<Slot, kChunkSize>>> chunks;
  uint32_t used = 0;
  uint32_t freeHead = 0;  // index + 1; 0 means none

  Slot& At(uint32_t index) { return (*chunks[index / kChunkSize])[index % kChunkSize]; }
  void AddChunk() {
    chunks.push_back(std::make_unique<std::array<Slot, kChunkSize>>());
    const uint32_t first = uint32_t(chunks.size() - 1) * kChunkSize;
    for (uint32_t i = 0; i < kChunkSize; ++i) (*chunks.back())[i].index = first + i;
  }
};

SlotTable& Table() {
  static SlotTable table;
  return table;
}

}  // namespace

Slot* AcquireSlot(Object* object) {
  SlotTable& t = Table();
  Slot* slot;
  if (t.freeHead) {
    slot = &t.At(t.freeHead - 1);
    t.freeHead = slot->nextFree;
  } else {
    // True at 0, 4096, 8192 and so on, when the existing chunks are full.
    if (t.used % kChunkSize == 0) t.AddChunk();
    slot = &t.At(t.used++);
  }
  // The generation is left as it stands, so refs to earlier holders of a reused slot stay stale.
  slot->object = object;
  slot->nextFree = 0;
  return slot;
}

void RetireSlot(Slot* slot) {
  if (slot->object) {
    const std::string& name = slot->object->Name();
    // Names over 39 bytes are cut to leave room for the terminator.
    const size_t n = std::min(name.size(), sizeof slot->lastName - 1);
    std::memcpy(slot->lastName, name.data(), n);
    slot->lastName[n] = '\0';
  }
  // Wrap-around skips 0, the generation an empty Ref holds and the initial value of reported.
  if (++slot->generation == 0) slot->generation = 1;
}

void ReleaseSlot(Slot* slot) {
  SlotTable& t = Table();
  slot->object = nullptr;
  slot->nextFree = t.freeHead;
  t.freeHead = SlotIndex(slot) + 1;
}

void ForEachLiveObject(void (*fn)(Object&, void*), void* context) {
  SlotTable& t = Table();
  for (uint32_t i = 0; i < t.used; ++i) {
    Slot& slot = t.At(i);
    if (slot.object && slot.object->Alive()) fn(*slot.object, context);
  }
}

[[noreturn]] void FollowedDeadRef(Slot* slot, uint32_t generation) {
  if (!slot) throw DeadRefError("an empty reference was followed", true);
  std::string what = "a reference to a destroyed object";
  // The slot's name is this object's while no later holder has gone too.
  uint32_t next = generation + 1;
  if (next == 0) next = 1;
  // A ref of generation 3 gets the name while the slot is at 4; at 5, a later holder has replaced
  // it.
  if (slot->generation == next) what += std::string(" (\"") + slot->lastName + "\")";
  what += " was followed";
  const bool first = slot->reported != generation;
  slot->reported = generation;
  throw DeadRefError(std::move(what), first);
}

}  // namespace detail

std::string_view ClassName(const std::type_info& type) {
  static std::map<std::type_index, std::string> cache;
  auto [it, added] = cache.try_emplace(std::type_index(type));
  if (added) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string full = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Drop template arguments, then namespaces.
    if (auto lt = full.find('<'); lt != std::string::npos) full.erase(lt);
    // This must follow the template cut: in game::Box<game::Item> the last separator lies inside
    // the arguments.
    if (auto colon = full.rfind("::"); colon != std::string::npos) full.erase(0, colon + 2);
    it->second = std::move(full);
  }
  // Map nodes do not move, so views handed out earlier stay valid as the cache grows.
  return it->second;
}

namespace {
int g_nextInstanceId = 1;
}

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : name_(std::move(name)),
      engine_(Engine::TryCurrent()),
      slot_(detail::AcquireSlot(this)),
      generation_(slot_->generation),
      instanceId_(g_nextInstanceId++) {}

Object::~Object() {
  // The slot may already be retired; a second retirement would move the generation twice and lose
  // the match with lastName.
  if (Alive()) detail::RetireSlot(slot_);
  detail::ReleaseSlot(slot_);
}

std::string Object::ToString() const {
  std::string text = name_;
  text += " (";
  text += ClassName();
  text += ")";
  return text;
}

}  // namespace engine
