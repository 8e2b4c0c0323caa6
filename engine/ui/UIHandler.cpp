#include "engine/ui/UIHandler.h"

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"

namespace engine {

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
  const std::vector<UIHandler> snapshot = entries_;
  for (const UIHandler& h : snapshot) {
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
