/*
 * Wraps dlopen and dlsym, turning a failed load into a null handle plus readable text.
 */
#include "engine/io/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

void* OpenSharedLibrary(const char* name, std::string& error) {
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    // dlerror clears its message when read, so the result is kept.
    const char* why = dlerror();
    error = std::string(name) + " cannot be loaded: " + (why ? why : "unknown error");
  }
  return library;
}

void* FindSymbol(void* library, const char* name) {
  return library ? dlsym(library, name) : nullptr;
}

}  // namespace engine
