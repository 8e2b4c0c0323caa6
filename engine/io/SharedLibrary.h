#pragma once
// A system library opened when it is first needed instead of linked, so that a start that
// never uses it does not pay for mapping it and the libraries under it. A library is opened by
// its ABI name (the file its runtime package installs) and stays open until the process ends.
//
//   std::string error;
//   void* crypto = OpenSharedLibrary("libcrypto.so.3", error);
//   BindSymbol(crypto, "RAND_bytes", api.randBytes, error);  // error names what is missing

#include <string>

namespace engine {

// The opened library, or null with the reason in `error`.
void* OpenSharedLibrary(const char* name, std::string& error);
// The symbol's address in an opened library, or null.
void* FindSymbol(void* library, const char* name);

// Binds a function of an opened library; when it is missing, the first such name goes to
// `error` and `out` is null.
template <typename Function>
void BindSymbol(void* library, const char* libraryName, const char* name, Function& out,
                std::string& error) {
  out = reinterpret_cast<Function>(FindSymbol(library, name));
  if (!out && error.empty()) error = std::string(libraryName) + " has no " + name;
}

}  // namespace engine
