/*
 * Checks web addresses by hand and answers scripted device queries. OpenUrl logs and records an
 * address only once IsWebAddress has passed it, and launches nothing itself. CallStaticWith
 * records the call, then looks up an answer by class and method; the arguments play no part in the
 * lookup.
 */
#include "engine/platform/Platform.h"

#include <cctype>

#include "engine/core/Ascii.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"

namespace engine {
namespace {

bool HostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

}  // namespace

// An absolute http or https address naming a host, with no spaces or control characters that
// an opener could take for the end of its argument.
bool Platform::IsWebAddress(std::string_view url) {
  size_t rest = 0;
  if (StartsWithIgnoringAsciiCase(url, "https://")) {
    rest = 8;
  } else if (StartsWithIgnoringAsciiCase(url, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  for (char c : url) {
    // Unsigned, so that bytes from 0x80 up do not turn negative and fall under the 0x20 test where
    // char is signed.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F || c == '\\') return false;
  }
  std::string_view authority = url.substr(rest);
  // The authority ends at the first slash, question mark or hash, or runs to the end: "a.b:80/x"
  // gives "a.b:80".
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // User info ends at the last at sign, so the host checked below is the part after it.
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority = authority.substr(at + 1);
  std::string_view host = authority;
  // A bracketed IPv6 host has colons of its own, so it is cut at the closing bracket before a port
  // is looked for.
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string_view::npos || close == 1) return false;
    for (char c : host.substr(1, close - 1))
      if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.')) return false;
    host = host.substr(close + 1);
    if (host.empty()) return true;
    if (host.front() != ':') return false;
    // Both branches leave authority as the port with its colon, or empty, for the shared check
    // below.
    authority = host;
    host = {};
  } else {
    const size_t colon = host.find(':');
    host = host.substr(0, colon);
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    for (char c : host)
      if (!HostChar(c)) return false;
    authority = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
  }
  if (!authority.empty()) {  // ":port"
    const std::string_view port = authority.substr(1);
    // A colon with nothing after it is refused.
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
      if (c < '0' || c > '9') return false;
  }
  return true;
}

Platform::Platform(Engine& engine) : engine_(engine) {}

std::string_view Platform::SystemLanguage() const {
  return languages_.empty() ? std::string_view() : std::string_view(languages_.front());
}

bool Platform::HasSystemFeature(std::string_view name) const {
  return features_.find(name) != features_.end();
}

std::filesystem::path Platform::ExternalStoragePath() const {
  // The preferences service is asked for only when no path was set.
  if (storagePath_) return *storagePath_;
  return engine_.Service<PrefsService>().DataDirectory() / "external";
}

std::string Platform::CallStaticWith(std::string_view className, std::string_view method,
                                     std::vector<std::string> args) {
  staticCalls_.push_back({std::string(className), std::string(method), std::move(args)});
  auto it = staticResults_.find({std::string(className), std::string(method)});
  return it == staticResults_.end() ? std::string() : it->second;
}

void Platform::SetStaticResult(std::string_view className, std::string_view method,
                               std::string result) {
  // A later result for the same pair replaces the earlier one.
  staticResults_[{std::string(className), std::string(method)}] = std::move(result);
}

bool Platform::OpenUrl(std::string_view url) {
  if (!IsWebAddress(url)) {
    Log::Error("Platform: refused to open '" + std::string(url) +
               "': only http:// and https:// addresses naming a host are opened");
    return false;
  }
  Log::Info("Platform: opening " + std::string(url));
  openedUrls_.emplace_back(url);
  return true;
}

}  // namespace engine
