/*
 * Finds the window front's shared module, loads it at run time and asks its entry function for a
 * session. The candidates are tried in order and the first that yields an entry wins; each failure
 * adds its reason to one text, which reaches the caller only when none works.
 */
#include <dlfcn.h>

#include <string>
#include <system_error>
#include <vector>

#include "app/WindowSession.h"

namespace pelk {

namespace {

// The module next to the running executable, then the one the build made.
std::vector<std::filesystem::path> Candidates() {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path built = PELK_WINDOW_MODULE;
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) files.push_back(self.parent_path() / built.filename());
  // Skips the build's path when it is already listed, so one file is not tried and reported twice.
  if (files.empty() || files.front() != built) files.push_back(built);
  return files;
}

}  // namespace

std::unique_ptr<WindowSession> LoadWindowFront(engine::Engine& engine,
                                               const engine::WindowOptions& options,
                                               std::string& error) {
  std::string errors;
  for (const std::filesystem::path& file : Candidates()) {
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) {
      errors += "; no " + file.string();
      continue;
    }
    // Never closed: the front's code runs until the process ends.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      errors += std::string("; ") + dlerror();
      continue;
    }
    // dlsym returns an untyped pointer, so nothing here checks the signature; the static_assert in
    // WindowModule.cpp ties the entry to MakeWindowSession.
    auto make = reinterpret_cast<MakeWindowSession>(dlsym(module, kWindowSessionEntry));
    if (!make) {
      errors += "; " + file.string() + " has no " + kWindowSessionEntry;
      continue;
    }
    return std::unique_ptr<WindowSession>(make(engine, options));
  }
  // Drops the leading "; ". Candidates returns at least one file and each failure appends a
  // reason, so the text is long enough here.
  error = errors.substr(2);
  return nullptr;
}

}  // namespace pelk
