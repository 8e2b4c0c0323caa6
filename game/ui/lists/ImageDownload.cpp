#include "game/ui/lists/ImageDownload.h"

#include "engine/core/Engine.h"
#include "game/ui/lists/ListHooks.h"

namespace {

// Neither a test's stand-in nor a screen's hook may outlive its engine.
const bool kResetHooks = [] {
  engine::Engine::AddResetHook([] {
    ImageDownload::Clear();
    ListHooks::Clear();
  });
  return true;
}();

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::unique_ptr<ImageDownload> ImageDownload::Begin(const std::string& url) {
  if (Start)
    if (std::unique_ptr<ImageDownload> lDownload = Start(url)) return lDownload;
  return std::make_unique<FinishedImageDownload>("Cannot connect to destination host");
}

bool ImageDownload::IsAcceptableAddress(const std::string& url) {
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  if (StartsWith(url, "https://")) return true;
  return AllowLoopback &&
         (StartsWith(url, "http://127.0.0.1/") || StartsWith(url, "http://127.0.0.1:"));
}
