#pragma once
// The root of everything the engine owns: scene objects, components and assets.
// Every object has a name and an id made of a slot and a generation; the slot's
// generation moves on when the object is destroyed, which is what makes Ref<T>
// read absent at once.

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

class Engine;
class FieldVisitor;
class Object;

namespace detail {

// One entry of the process-wide slot table. Slots live in fixed chunks that are
// never freed, so a Ref can keep a pointer to its slot for as long as it likes,
// even past the engine that made the object.
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
  uint32_t nextFree = 0;
  uint32_t index = 0;  // its place in the table
  // The name of the object it last held, kept when that object is destroyed,
  // and the generation of the last stale ref reported for it (see Ref.h).
  uint32_t reported = 0;
  char lastName[40] = {};
};

Slot* AcquireSlot(Object* object);
// Moves the slot's generation on (refs read absent from now on).
void RetireSlot(Slot* slot);
// Returns the slot to the free list once the object's memory is gone.
void ReleaseSlot(Slot* slot);
inline uint32_t SlotIndex(const Slot* slot) {
  return slot->index;
}
// Every object whose slot is held and whose generation is current.
void ForEachLiveObject(void (*fn)(Object&, void*), void* context);

}  // namespace detail

// The class name of a type without namespaces or template arguments
// ("game::GameCam" -> "GameCam").
std::string_view ClassName(const std::type_info& type);

struct ObjectId {
  uint32_t slot = 0;
  uint32_t generation = 0;
  friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // Components answer their object's name.
  virtual const std::string& Name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }

  ObjectId Id() const { return {detail::SlotIndex(slot_), generation_}; }
  // A number unique among all objects made by this process, for logs.
  int InstanceId() const { return instanceId_; }
  // False from the moment the object is destroyed.
  bool Alive() const { return slot_->generation == generation_; }

  // The run-time class name, without namespaces.
  std::string_view ClassName() const { return engine::ClassName(typeid(*this)); }
  // "Name (Class)".
  std::string ToString() const;

  Engine& GetEngine() const { return *engine_; }

  // The class's content fields, in their documented order (see Fields.h).
  // Overrides call their base class's list first.
  virtual void Fields(FieldVisitor& /*visitor*/) {}

 protected:
  Object();
  explicit Object(std::string name);

 private:
  template <class T>
  friend class Ref;
  friend class Engine;

  std::string name_;
  Engine* engine_;
  detail::Slot* slot_;
  uint32_t generation_;
  int instanceId_;
};

}  // namespace engine
