#pragma once
// The HTTP client: asynchronous GET and POST over libcurl's multi interface (loaded on the first
// transfer; without it, transfers fail with the reason), polled at the end of every frame on the
// main thread, so no call of a frame ever waits on a socket. Reach it through the engine:
//
//   auto& http = engine.Service<engine::HttpClient>();
//   std::shared_ptr<engine::HttpTransfer> t = http.Post("http://127.0.0.1:8080/api", body,
//   headers);
//   ... on a later frame: if (t->Done()) use t->Error(), t->Status(), t->Text(), t->Header("x")
//
// A transfer is done when it succeeded (a 2xx reply read in full, empty error text) or failed
// (any other status is the error "HTTP <code>"; time-outs, refusals and transport faults carry
// their own text). Redirects are not followed, only http and https are spoken, no proxy is taken
// from the environment, no transport compression is asked for (a body arrives as it was sent),
// and TLS peer and host checks are always on. A host outside the allow-list, an address that does
// not parse, and a header holding CR, LF or NUL are refused before any connection, and reported
// at the next poll like any failure. Destroying the engine cancels every transfer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

// Header names and values in the order they were given (or received).
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

class HttpTransfer {
 public:
  // True once the transfer succeeded or failed.
  bool Done() const { return done_; }
  // Empty on success (and while under way).
  const std::string& Error() const { return error_; }
  // The reply's status code, 0 when no reply arrived.
  long Status() const { return status_; }
  const std::vector<uint8_t>& Bytes() const { return body_; }
  std::string Text() const { return std::string(body_.begin(), body_.end()); }
  // Reply headers as received; names keep their letter case.
  const HttpHeaders& Headers() const { return replyHeaders_; }
  // The first reply header of that name, ignoring letter case; nullptr when absent.
  const std::string* Header(std::string_view name) const;
  const std::string& Url() const { return url_; }

 private:
  friend class HttpClient;
  std::string url_;
  bool done_ = false;
  std::string error_;
  long status_ = 0;
  std::vector<uint8_t> body_;
  HttpHeaders replyHeaders_;
};

class HttpClient : public EngineService {
 public:
  static constexpr std::size_t kDefaultMaxReplyBytes = 16u << 20;  // 16 MiB
  static constexpr long kDefaultConnectTimeoutMs = 5000;
  static constexpr long kDefaultTotalTimeoutMs = 15000;

  explicit HttpClient(Engine& engine);
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  std::shared_ptr<HttpTransfer> Get(std::string_view url, const HttpHeaders& headers = {});
  // A GET whose reply may hold at most maxBytes (never more than the client's cap); the transfer
  // stops once the cap is passed.
  std::shared_ptr<HttpTransfer> GetCapped(std::string_view url, std::size_t maxBytes,
                                          const HttpHeaders& headers = {});
  // A POST of the body (an empty body is still posted).
  std::shared_ptr<HttpTransfer> Post(std::string_view url, std::span<const uint8_t> body,
                                     const HttpHeaders& headers = {});

  // Runs the transfers without waiting and marks the finished ones done. The engine calls it once
  // per frame; tests may call it too.
  void Poll();
  // Transfers started and not yet done.
  std::size_t InFlight() const;
  // Transfers asked for since the client was made, refused ones included.
  uint64_t Started() const { return started_; }

  // Settings. The time-outs are wall-clock milliseconds.
  long ConnectTimeoutMs() const { return connectTimeoutMs_; }
  void SetConnectTimeoutMs(long ms) { connectTimeoutMs_ = ms; }
  long TotalTimeoutMs() const { return totalTimeoutMs_; }
  void SetTotalTimeoutMs(long ms) { totalTimeoutMs_ = ms; }
  std::size_t MaxReplyBytes() const { return maxReplyBytes_; }
  void SetMaxReplyBytes(std::size_t bytes) { maxReplyBytes_ = bytes; }
  // Entries are host names ("localhost", compared ignoring case), IPv4 addresses or ranges
  // ("127.0.0.0/8"), or IPv6 literals ("::1"). Empty refuses every host (the offline mode).
  const std::vector<std::string>& AllowedHosts() const { return allowedHosts_; }
  void SetAllowedHosts(std::vector<std::string> hosts) { allowedHosts_ = std::move(hosts); }
  static std::vector<std::string> LoopbackHosts() { return {"127.0.0.0/8", "::1", "localhost"}; }

  // Whether the allow-list admits this host (without brackets for IPv6).
  bool HostAllowed(std::string_view host) const;

 private:
  struct Active;
  std::shared_ptr<HttpTransfer> Start(std::string_view url, const std::vector<uint8_t>* body,
                                      const HttpHeaders& headers, std::size_t maxBytes);
  void Fail(const std::shared_ptr<HttpTransfer>& transfer, std::string error);
  void Finish(Active& active, int curlCode);

  void* multi_ = nullptr;
  uint64_t started_ = 0;
  std::vector<std::unique_ptr<Active>> active_;
  // Refused before any connection; reported at the next poll.
  std::vector<std::pair<std::shared_ptr<HttpTransfer>, std::string>> refused_;
  long connectTimeoutMs_ = kDefaultConnectTimeoutMs;
  long totalTimeoutMs_ = kDefaultTotalTimeoutMs;
  std::size_t maxReplyBytes_ = kDefaultMaxReplyBytes;
  std::vector<std::string> allowedHosts_ = LoopbackHosts();
};

}  // namespace engine
