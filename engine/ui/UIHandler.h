#pragma once
// A handler a widget calls when something happens to it (a press, a value
// change, a tween's end): either a named handler of a behaviour, bound in
// scenes and remapped when the tree is instanced, or a C++ callback for code.
//
// Scene form: {"m_Target": {"$ref": <component id>}, "m_Method": "OnPlay",
//              "m_Argument": {"$ref": <object id>}}   (argument optional)

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class FieldVisitor;

struct UIHandler {
  Ref<Behaviour> target;
  std::string method;
  // Passed to the handler; without one the caller's object is (the tween, the listener...).
  Ref<Object> argument;
  std::function<void()> callback;  // code handlers; not part of content
  int id = 0;                      // given by UIHandlerList::Append

  UIHandler() = default;
  UIHandler(Ref<Behaviour> t, std::string m, Ref<Object> arg = {})
      : target(t), method(std::move(m)), argument(arg) {}
  explicit UIHandler(std::function<void()> fn) : callback(std::move(fn)) {}

  // Something to call: a callback, or a target and a method name.
  bool IsSet() const { return callback || (target && !method.empty()); }
  // Same target and method (callbacks never compare equal).
  bool SameAs(const UIHandler& other) const {
    return !callback && !other.callback && target == other.target && method == other.method;
  }

  void Fields(FieldVisitor& v);
};

// An ordered list of handlers. Calling runs a snapshot, so handlers may change
// the list while it runs; changes apply from the next call.
class UIHandlerList {
 public:
  // Answers an id that Remove takes.
  int Append(UIHandler handler);
  int Append(std::function<void()> callback) { return Append(UIHandler(std::move(callback))); }
  void Clear() { entries_.clear(); }
  // Leaves exactly this one.
  int ReplaceWith(UIHandler handler);
  int ReplaceWith(std::function<void()> callback) {
    return ReplaceWith(UIHandler(std::move(callback)));
  }
  bool Remove(int id);
  // Removes the entries with the same target and method.
  bool Remove(const UIHandler& handler);

  size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const UIHandler& At(size_t i) const { return entries_[i]; }

  // Calls every entry in order. A named handler that the target's class lacks
  // logs an error; a destroyed target is skipped quietly; an entry that throws
  // is logged and the next one runs.
  void Invoke(Object* argument) const;

  // The scene form is a plain array of handler records.
  std::vector<UIHandler>& Entries() { return entries_; }

 private:
  std::vector<UIHandler> entries_;
  int nextId_ = 1;
};

}  // namespace engine
