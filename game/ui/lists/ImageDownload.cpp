/*
 * Starts picture downloads and decides which addresses are acceptable. Begin asks the replaceable
 * Start function first, then the current engine's HTTP client, and last hands out a download that
 * has already failed, so its caller gets an object to poll in each case. Begin does not check the
 * address itself, so IsAcceptableAddress has to be called before it.
 */
#include "game/ui/lists/ImageDownload.h"

#include "engine/core/Engine.h"
#include "engine/io/Http.h"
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
  // Strictly longer than the prefix, so a bare scheme with nothing after it does not match.
  return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// A download through the engine's HTTP client; the transfer stops once the reply passes the cap.
class HttpImageDownload : public ImageDownload {
 public:
  explicit HttpImageDownload(std::shared_ptr<engine::HttpTransfer> transfer)
      : transfer_(std::move(transfer)) {}
  bool IsDone() const override { return transfer_->Done(); }
  std::string Error() const override { return transfer_->Error(); }
  std::span<const uint8_t> Bytes() const override { return transfer_->Bytes(); }

 private:
  std::shared_ptr<engine::HttpTransfer> transfer_;
};

}  // namespace

std::unique_ptr<ImageDownload> ImageDownload::Begin(const std::string& url) {
  // A Start that returns null falls through to the engine's client.
  if (Start)
    if (std::unique_ptr<ImageDownload> lDownload = Start(url)) return lDownload;
  if (engine::Engine* lEngine = engine::Engine::TryCurrent())
    return std::make_unique<HttpImageDownload>(
        lEngine->Service<engine::HttpClient>().GetCapped(url, kMaxReplyBytes));
  return std::make_unique<FinishedImageDownload>("Cannot connect to destination host");
}

bool ImageDownload::IsAcceptableAddress(const std::string& url) {
  // The cast keeps bytes from 0x80 up from comparing as negative where char is signed; they pass
  // this test.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  if (StartsWith(url, "https://")) return true;
  return AllowLoopback &&
         (StartsWith(url, "http://127.0.0.1/") || StartsWith(url, "http://127.0.0.1:"));
}
