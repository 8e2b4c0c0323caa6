#pragma once
// A local stand-in for the game's back end, on 127.0.0.1 only: a few nodes, each its own HTTP
// server, that answer the version lookup and the request envelope with literal templates, and
// that can be told to misbehave (refuse, hang, trickle, answer garbage) one node at a time.
// It knows nothing of the game's code; tests drive it in-process, and tools/backend's
// executable serves it for play without a real back end.
//
//   backend::Backend server(3);          // three nodes on ports the OS chooses
//   server.SetMode(1, {backend::Mode::Hang});
//   ... server.Port(0), server.Requests() ...
//   server.Stop();                        // releases hanging nodes; also done by the destructor

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace backend {

enum class Mode {
  Up,
  // Connection faults.
  Refuse,    // the listener is closed
  Hang,      // accepts and never answers until released or stopped
  Trickle,   // one byte a second
  Delay,     // answers after `value` ms
  Status,    // answers status `value`
  Redirect,  // a 302 to another address
  // Bodies (status 200).
  Html,
  EmptyArray,    // []
  EmptyObject,   // {}
  EmptyResults,  // {"r":[]}
  ExtraElement,  // one element more than requests
  NonObjectElement,
  UnknownClass,
  IntegerWithPoint,  // an integer member written 1.0
  RandomBytes,
  TruncatedJson,
  Oversize,     // `value` bytes of padding (default 16 MiB + 1)
  GzipEncoded,  // the answer gzipped, marked Content-Encoding: gzip
  // Scrambled answers.
  ScrambledZ,      // OBFUSC with "Z": gzip, then XOR
  ScrambledPlain,  // OBFUSC without "Z": XOR only
  ScrambledLowerCaseHeader,
  ObfuscShort,  // 31 digits
  ObfuscZero,   // all zeros
  ObfuscNonHex,
  GzipBomb,  // OBFUSC with "Z" whose body inflates to `value` bytes (default 32 MiB)
};

struct NodeMode {
  Mode mode = Mode::Up;
  int64_t value = 0;
};

struct LoggedRequest {
  int port = 0;
  std::string method;
  std::string path;
  // As the server library gives them: names in lower case, sorted, not in arrival order.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;       // as it came
  std::string plainBody;  // unscrambled when "obfusc" was sent
  std::chrono::steady_clock::time_point arrived;
  std::chrono::steady_clock::time_point replied;
  const std::string* Header(const std::string& name) const;
};

struct Options {
  // 0 asks the OS for a port. Missing entries are 0.
  std::vector<int> ports;
  // The catalogue that GetStoreFronts answers with (a file holding the response object).
  std::string storeFrontsFile;
  // Prints one line per request (method, path, port) to stdout.
  bool printRequests = false;
  // The folder served under "/bundles/<file>" (the bundle manifest and bundle files); empty
  // serves none (404).
  std::string bundleFolder;
};

class Backend {
 public:
  Backend(int nodes, Options options = {});
  ~Backend();
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  int Nodes() const;
  int Port(int node) const;
  // "127.0.0.1:<port>".
  std::string Address(int node) const;
  // False when a node could not bind its port.
  bool Listening(int node) const;

  void SetMode(int node, NodeMode mode);

  std::vector<LoggedRequest> Requests() const;
  // Requests whose path is "/api".
  std::vector<LoggedRequest> ApiRequests() const;
  void ClearRequests();
  // Waits (bounded) until at least n requests were logged.
  bool WaitForRequests(size_t n, std::chrono::milliseconds limit) const;

  // Session policy: off by default; the server list and the sign-in are exempt.
  void SetSessionPolicy(bool on);
  void ExpireSessions();
  void SetNewIdentifierOnNextSignIn(std::string identifier);
  void SetSignInAnswersSessionError(bool on);
  // Heartbeat contents.
  void SetServerList(std::vector<std::string> servers);
  void SetDateTimeOffsetMs(int64_t offset);
  // The static-data document every name answers with (variation "Default"); content is the
  // text of a JSON object.
  void SetStaticData(int64_t stamp, std::string content);
  void SetStaticDataError(bool on);
  // The text of a static document (GetStaticDocumentRequest) by name; names without one answer
  // "{}". "CrossPromoPopup" starts as kCrossPromoDocument.
  void SetStaticDocument(std::string name, std::string text);
  // The folder served under "/bundles/"; tests may point it at a folder of their own.
  void SetBundleFolder(std::string folder);

  // Releases hanging nodes, then stops every node. Idempotent.
  void Stop();
  // Waits until stopped (by Stop() or the time limit); false when the limit passed first.
  bool WaitUntilStopped(std::optional<std::chrono::milliseconds> limit) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The default "CrossPromoPopup" document: one promotion in the fixture bundle "promo_pelk",
// due at every second menu return, whose "Download" button opens an address.
extern const char* const kCrossPromoDocument;

// The stand-in's own scrambling, as the client expects: key "Z" + 32 hex digits means gzip then
// XOR; without "Z", XOR only.
std::string Scramble(const std::string& bytes, const std::string& key);
std::string Unscramble(const std::string& bytes, const std::string& key);

}  // namespace backend
