#pragma once
// The download of a picture from a web address, as the leaderboard rows use
// it. A download is started by address and polled every frame until it is
// done; it then holds either the reply's bytes or an error text. Releasing
// the object drops the reply.
//
// Downloads go through the engine's HTTP client, with its host allow-list and
// the reply cap below; a test may set Start to answer in its place. Every
// engine clears it.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class ImageDownload {
 public:
  virtual ~ImageDownload() = default;
  virtual bool IsDone() const = 0;
  // Empty on success.
  virtual std::string Error() const = 0;
  virtual std::span<const uint8_t> Bytes() const = 0;

  // Replies longer than this are refused (bytes).
  static constexpr size_t kMaxReplyBytes = 2 * 1024 * 1024;
  // Pictures wider or higher than this are refused (pixels).
  static constexpr int32_t kMaxImageSide = 1024;

  inline static std::function<std::unique_ptr<ImageDownload>(const std::string& url)> Start;
  // Plain http to 127.0.0.1 counts as acceptable: the test servers' case.
  inline static bool AllowLoopback = false;

  // Through Start when set, else the engine's HTTP client (without an engine, a network error).
  static std::unique_ptr<ImageDownload> Begin(const std::string& url);
  // https only (and loopback http when allowed).
  static bool IsAcceptableAddress(const std::string& url);
  static void Clear() {
    Start = nullptr;
    AllowLoopback = false;
  }
};

// A download that is over from the start: the answer without an engine, and tests' downloads.
class FinishedImageDownload : public ImageDownload {
 public:
  FinishedImageDownload(std::string error, std::vector<uint8_t> bytes = {})
      : error_(std::move(error)), bytes_(std::move(bytes)) {}
  bool IsDone() const override { return true; }
  std::string Error() const override { return error_; }
  std::span<const uint8_t> Bytes() const override { return bytes_; }

 private:
  std::string error_;
  std::vector<uint8_t> bytes_;
};
