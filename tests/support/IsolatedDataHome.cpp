// Every test process gets a data home of its own, so that tests never write the
// player's real stores and parallel tests never share a store file.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct IsolatedDataHome {
  std::string path;
  IsolatedDataHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelk-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    path = pattern;
    setenv("XDG_DATA_HOME", path.c_str(), 1);
  }
  ~IsolatedDataHome() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

const IsolatedDataHome dataHome;

}  // namespace
