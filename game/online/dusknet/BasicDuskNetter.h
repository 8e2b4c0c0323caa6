#pragma once
// The netters: the client of one back-end cluster. A send wraps the requests' texts in one
// envelope {"r": [T1,T2]}, builds the game headers and queues one POST to "/api" in the HTTP
// spool, which picks a node and fails over. When the transfer ends, each reply element is
// attached to the request at its position, the response hook runs, and each request is called
// back (on a later frame than its Send).
//
//   auto netter = AuthenticatedDuskNetter::Create({"127.0.0.1:18080"}, options);
//   netter->Send(request);
//   request->dusknetRequestCompleteCallback = [](DuskNetRequest& r) { ... };
//
// Ownership: the manager owns its netters. Whatever is queued holds the requests and only a
// weak reference to the netter, so a completion whose netter is gone is dropped with a warning.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Http.h"
#include "game/online/client/ConnectivityMonitor.h"
#include "game/online/client/DuskNetter.h"
#include "game/online/dusknet/DuskNetClientCore.h"
#include "game/online/dusknet/DuskNetRandom.h"

class AuthenticatedDuskNetter;

class BasicDuskNetter : public DuskNetter, public std::enable_shared_from_this<BasicDuskNetter> {
 public:
  using ErrorMode = Options::ErrorMode;
  using Batch = std::vector<std::shared_ptr<DuskNetRequest>>;
  using Transfer = engine::HttpTransfer;
  using HandleCallbacksDelegate = std::function<void(const Batch&)>;
  using AllRequestResponsesDelegate = std::function<void(const Batch&, HandleCallbacksDelegate)>;
  using AllRequestsPreSendDelegate = std::function<void(const Batch&, HandleCallbacksDelegate)>;
  using HttpErrorCallbackDelegate = std::function<void(const Transfer&)>;

  static constexpr std::string_view PLATFORM = "android";
  static constexpr std::string_view VERSION_PATH = "/required-client-version/";
  static constexpr std::string_view API_PATH = "/api";
  // A reply quoted in the log is cut to this many characters.
  static constexpr size_t LOGGED_REPLY_CHARS = 2000;

  ~BasicDuskNetter() override;

  // Slot order of the virtual operations.
  virtual void Update();
  virtual void Destroy();
  virtual void Send(Batch requests, std::optional<Options> options);
  virtual std::vector<uint8_t> GenerateRequestBytes(const std::string& requestString);
  virtual void HandleResponses(const Transfer& transfer, const Batch& requests,
                               const Options& options);
  virtual void HandleResponses(const std::string& responseString, const Batch& requests,
                               const Options& options);
  virtual void HandleHTTPError(const Transfer& transfer, const Batch& requests,
                               const Options& options);
  virtual void PopulateRequestHeaders(engine::HttpHeaders& headers, const Options& options);

  void Send(std::shared_ptr<DuskNetRequest> request,
            const std::optional<Options>& options = std::nullopt) override;

  void HandleCallbacks(const Batch& requests);

  std::vector<std::string> endPointUrls;
  std::optional<std::string> ClientVersion;
  std::optional<std::string> ClientPlatform;
  std::optional<std::string> ClientBuildType;
  const std::optional<std::string>& RequiredClientVersion() const {
    return m_RequiredClientVersion;
  }
  ConnectivityMonitor* connectivityMonitor() const { return m_Monitor.get(); }

  const Options& defaultOptions() const { return m_DefaultOptions; }
  void defaultOptions(const Options& options) { m_DefaultOptions = options; }

  std::vector<HttpErrorCallbackDelegate> httpErrorCallback;
  std::function<void(DuskNetRequest&)> defaultDuskNetErrorCallback;

  // One subscriber each: setting one while one is set logs an error and replaces it.
  void SetOnResponseReceivedForRequests(AllRequestResponsesDelegate hook);
  void ClearOnResponseReceivedForRequests() { m_OnResponseReceived = nullptr; }
  void SetOnRequestsPreSend(AllRequestsPreSendDelegate hook);
  void ClearOnRequestsPreSend() { m_OnPreSend = nullptr; }
  // Told when a reply could not be read and its batch ends without callbacks, so that the link
  // can end a sign-in that was in that batch. One subscriber.
  std::function<void(const Batch&)> OnBatchAbandoned;

  // A reply for the log: at most LOGGED_REPLY_CHARS characters, then "…", with bytes that are
  // not UTF-8 replaced.
  static std::string LogExcerpt(std::string_view reply);

 protected:
  BasicDuskNetter() = default;
  // The constructor's first steps, run once the netter is owned by a shared_ptr: the node
  // list, fresh defaults, the platform, the version lookup queued.
  void Construct(std::vector<std::string> nodes);

  std::shared_ptr<ConnectivityMonitor> m_Monitor;

 private:
  void WriteAndPost(const Batch& requests, const Options& options);
  void CompleteBatch(const Transfer& transfer, const Batch& requests, const Options& options);
  void OnVersionLookup(const Transfer& transfer);

  Options m_DefaultOptions;
  std::optional<std::string> m_RequiredClientVersion;
  AllRequestResponsesDelegate m_OnResponseReceived;
  AllRequestsPreSendDelegate m_OnPreSend;
};

class EncryptedDuskNetter : public BasicDuskNetter {
 public:
  enum class CompressionMode { Compress, Decompress };
  // A scrambled reply never inflates past this.
  static constexpr size_t MAX_INFLATED_BYTES = size_t(16) << 20;

  void PopulateRequestHeaders(engine::HttpHeaders& headers, const Options& options) override;
  virtual std::string GetEncryptionKey();
  std::vector<uint8_t> GenerateRequestBytes(const std::string& requestString) override;
  void HandleResponses(const Transfer& transfer, const Batch& requests,
                       const Options& options) override;
  using BasicDuskNetter::HandleResponses;

  // Seeds the key generator from the local clock.
  void SeedObfuscKeyGenerator();

  // Scrambles (gzip when the key starts with "Z", then XOR) or unscrambles (XOR, then gunzip).
  static std::vector<uint8_t> Encrypt(std::vector<uint8_t> bytes, std::string_view key,
                                      CompressionMode compressionMode);

  bool EncryptionEnabled = false;
  DuskNetRandom ObfuscKeyGenerator;

 protected:
  EncryptedDuskNetter() = default;
};

class AuthenticatedDuskNetter : public EncryptedDuskNetter {
 public:
  // The whole netter: built, then its constructor steps run, then its key generator seeded.
  static std::shared_ptr<AuthenticatedDuskNetter> Create(
      std::vector<std::string> nodes, const std::optional<Options>& defaults = std::nullopt);

  void PopulateRequestHeaders(engine::HttpHeaders& headers, const Options& options) override;

  std::shared_ptr<DuskNetSession> Session;

 private:
  AuthenticatedDuskNetter() = default;
};
