/*
 * Turns whatever a callback threw into an exception line in the log. The exception_ptr overload
 * rethrows to recover the type and message, then hands the text to the other overload, which
 * builds the stack text.
 */
#include "engine/core/Guard.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

void LogCallbackException(const Object* where, std::string_view step, std::string_view what) {
  std::string stack;
  if (where) {
    stack = std::string(where->ClassName());
    stack += '.';
  }
  stack += step;
  // A null object leaves just the step here, because dynamic_cast of a null pointer gives null.
  if (auto* c = dynamic_cast<const Component*>(where)) stack += " at " + c->Owner().Path();
  Log::Exception(what, Ref<Object>(const_cast<Object*>(where)), stack);
}

void LogCallbackException(std::exception_ptr error, const Object* where, std::string_view step) {
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const DeadRefError& e) {
    // One line per destroyed object, however often stale refs reach it.
    if (e.FirstReport()) LogCallbackException(where, step, e.what());
  } catch (const std::exception& e) {
    LogCallbackException(where, step, e.what());
  } catch (...) {
    LogCallbackException(where, step, "unknown exception");
  }
}

}  // namespace engine
