#pragma once
// The one catch around every callback the engine makes on behalf of an object:
// lifecycle steps, handlers by name, timed calls, frame hooks, routines and
// their wait conditions, UI and GUI callbacks, tween and animation events.
// Whatever the callback throws (a standard exception or anything else) is
// logged once as an exception naming the step and the object's path, and the
// frame goes on with the next callback.

#include <exception>
#include <string_view>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

// Logs the exception as thrown by the step of the object (none for engine
// callbacks that belong to no object). Call it with std::current_exception()
// from a catch block, or with an exception a routine has kept.
void LogCallbackException(std::exception_ptr error, const Object* where, std::string_view step);
// The same, for a message already in hand.
void LogCallbackException(const Object* where, std::string_view step, std::string_view what);

// Runs the call; true when it returned, false when it threw (and was logged).
template <class Call>
bool Guarded(const Object* where, const char* step, Call&& call) {
  try {
    call();
    return true;
  } catch (...) {
    LogCallbackException(std::current_exception(), where, step);
    return false;
  }
}

template <class Call>
bool Guarded(const Object& where, const char* step, Call&& call) {
  return Guarded(&where, step, std::forward<Call>(call));
}

}  // namespace engine
