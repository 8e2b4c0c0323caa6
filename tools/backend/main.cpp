// The local stand-in back end, for playing without a real one:
//   pelk_backend [--ports 18080,18081,18082] [--seconds N] [--store-fronts FILE]
//                [--refuse-after N] [--sessions] [--bundles FOLDER]
// It serves 127.0.0.1 only and prints one line per request, and below it the name of each call
// the request carries. With --sessions, calls other than the sign-in and the server list need a
// session from a sign-in first. With --refuse-after, every node but
// the last closes its listener once N requests have come in, as a cluster that loses nodes in
// the middle of a session does. --bundles serves a folder of content bundles under /bundles/.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tools/backend/Backend.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: pelk_backend [--ports P1,P2,...] [--seconds N] [--store-fronts FILE] "
               "[--refuse-after N] [--sessions] [--bundles FOLDER]\n");
  return 2;
}

bool ParsePorts(const std::string& text, std::vector<int>& ports) {
  ports.clear();
  size_t at = 0;
  while (at <= text.size()) {
    const size_t comma = text.find(',', at);
    const std::string part =
        text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    char* end = nullptr;
    const long port = std::strtol(part.c_str(), &end, 10);
    if (part.empty() || *end != '\0' || port < 0 || port > 65535) return false;
    ports.push_back(int(port));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return !ports.empty();
}

}  // namespace

int main(int argc, char** argv) {
  backend::Options options;
  options.ports = {18080, 18081, 18082};
  options.printRequests = true;
#ifdef PELK_STORE_FRONTS_FILE
  options.storeFrontsFile = PELK_STORE_FRONTS_FILE;
#endif
#ifdef PELK_BUNDLE_FOLDER
  options.bundleFolder = PELK_BUNDLE_FOLDER;
#endif
  std::optional<std::chrono::milliseconds> limit;
  std::optional<size_t> refuseAfter;
  bool sessions = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--sessions") {
      sessions = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--ports") {
      if (!ParsePorts(value, options.ports)) return Usage();
    } else if (arg == "--seconds") {
      char* end = nullptr;
      const double seconds = std::strtod(value.c_str(), &end);
      if (*end != '\0' || !(seconds > 0) || seconds > 86400) return Usage();
      limit = std::chrono::milliseconds(long(seconds * 1000));
    } else if (arg == "--store-fronts") {
      options.storeFrontsFile = value;
    } else if (arg == "--refuse-after") {
      char* end = nullptr;
      const long n = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || n < 0 || n > 1'000'000) return Usage();
      refuseAfter = size_t(n);
    } else if (arg == "--bundles") {
      options.bundleFolder = value;
    } else {
      return Usage();
    }
  }
  backend::Backend server(int(options.ports.size()), options);
  server.SetSessionPolicy(sessions);
  std::string addresses;
  for (int n = 0; n < server.Nodes(); ++n) {
    if (!server.Listening(n)) {
      std::fprintf(stderr, "pelk_backend: cannot listen on 127.0.0.1:%d\n", server.Port(n));
      return 1;
    }
    addresses += (n ? ", " : "") + server.Address(n);
  }
  std::printf("pelk_backend: a local stand-in back end for testing, not a real server, on %s\n",
              addresses.c_str());
  std::fflush(stdout);
  const auto started = std::chrono::steady_clock::now();
  if (refuseAfter && server.Nodes() > 1) {
    // Polled in short steps so that the time limit still holds.
    bool reached = false;
    while (!reached && !server.WaitUntilStopped(std::chrono::milliseconds(0))) {
      std::chrono::milliseconds wait(100);
      if (limit) {
        const auto left = *limit - std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - started);
        if (left <= std::chrono::milliseconds(0)) break;
        wait = std::min(wait, left);
      }
      reached = server.WaitForRequests(*refuseAfter, wait);
    }
    if (reached) {
      for (int n = 0; n + 1 < server.Nodes(); ++n) server.SetMode(n, {backend::Mode::Refuse});
      std::printf("pelk_backend: after %zu requests only %s answers\n", *refuseAfter,
                  server.Address(server.Nodes() - 1).c_str());
      std::fflush(stdout);
    }
  }
  if (limit) {
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    limit = std::max(std::chrono::milliseconds(1), *limit - spent);
  }
  server.WaitUntilStopped(limit);
  server.Stop();
  std::printf("pelk_backend: stopped\n");
  return 0;
}
