#include "engine/ui/UIHandler.h"

#include <algorithm>
#include <deque>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The snapshots of the lists being called, one per level of calls within calls. They keep their
// room (and their method names' room) between calls, so a call allocates nothing once the lists
// have been called before. A deque, so that a deeper level leaves the outer ones where they are.
std::deque<std::vector<UIHandler>> g_snapshots;
size_t g_depth = 0;

}  // namespace

void UIHandler::Fields(FieldVisitor& v) {
  v.Field("m_Target", target);
  v.Field("m_Method", method);
  v.Field("m_Argument", argument);
}

int UIHandlerList::Append(UIHandler handler) {
  handler.id = nextId_++;
  entries_.push_back(std::move(handler));
  return entries_.back().id;
}

int UIHandlerList::ReplaceWith(UIHandler handler) {
  entries_.clear();
  return Append(std::move(handler));
}

bool UIHandlerList::Remove(int id) {
  return std::erase_if(entries_, [id](const UIHandler& h) { return id && h.id == id; }) > 0;
}

bool UIHandlerList::Remove(const UIHandler& handler) {
  return std::erase_if(entries_, [&](const UIHandler& h) { return h.SameAs(handler); }) > 0;
}

void UIHandlerList::Invoke(Object* argument) const {
  if (entries_.empty()) return;
  if (g_depth == g_snapshots.size()) g_snapshots.emplace_back();
  std::vector<UIHandler>& snapshot = g_snapshots[g_depth++];
  const size_t count = entries_.size();
  if (snapshot.size() < count) snapshot.resize(count);
  std::copy(entries_.begin(), entries_.end(), snapshot.begin());
  struct Leave {
    std::vector<UIHandler>& snapshot;
    size_t count;
    ~Leave() {
      // What the callbacks hold goes now, as it would with the list.
      for (size_t i = 0; i < count; ++i) snapshot[i].callback = nullptr;
      --g_depth;
    }
  } leave{snapshot, count};
  for (size_t i = 0; i < count; ++i) {
    const UIHandler& h = snapshot[i];
    if (h.callback) {
      Guarded(argument, "UI callback", h.callback);
      continue;
    }
    Behaviour* target = h.target.Get();
    if (!target || h.method.empty()) continue;
    Object* arg = h.argument ? h.argument.Get() : argument;
    Guarded(*target, "UI handler", [&] {
      if (!CallHandler(*target, h.method, arg))
        Log::Error(target->ToString() + " has no handler \"" + h.method + "\"",
                   Ref<Object>(target));
    });
  }
}

}  // namespace engine
