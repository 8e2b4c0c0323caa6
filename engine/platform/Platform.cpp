#include "engine/platform/Platform.h"

#include "engine/core/Ascii.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"

namespace engine {
namespace {

// A web address with something after the scheme, and no spaces or control characters that
// an opener could take for the end of its argument.
bool IsWebAddress(std::string_view url) {
  size_t rest = 0;
  if (StartsWithIgnoringAsciiCase(url, "https://")) {
    rest = 8;
  } else if (StartsWithIgnoringAsciiCase(url, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  if (url.size() == rest) return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
  }
  return true;
}

}  // namespace

Platform::Platform(Engine& engine) : engine_(engine) {}

std::string_view Platform::SystemLanguage() const {
  return languages_.empty() ? std::string_view() : std::string_view(languages_.front());
}

bool Platform::HasSystemFeature(std::string_view name) const {
  return features_.find(name) != features_.end();
}

std::filesystem::path Platform::ExternalStoragePath() const {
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
  staticResults_[{std::string(className), std::string(method)}] = std::move(result);
}

bool Platform::OpenUrl(std::string_view url) {
  if (!IsWebAddress(url)) {
    Log::Error("Platform: refused to open '" + std::string(url) +
               "': only http:// and https:// addresses are opened");
    return false;
  }
  openedUrls_.emplace_back(url);
  return true;
}

}  // namespace engine
