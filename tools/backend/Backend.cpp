/*
 * Runs a set of loopback HTTP servers and answers their requests from text templates, or with a
 * fault chosen per node. A request enters Handle on a server thread, is unscrambled if it carries
 * a key, passes through Reply according to the node's mode, and is logged once Reply returns.
 * Healthy answers go from Answers to Answer for each request element and are joined again by
 * Envelope. Settings, sessions and the log sit behind one mutex, and one condition variable wakes
 * both held handlers and waiting callers. Nodes are stopped by first releasing held requests, then
 * joining the server thread, with the mutex free.
 */
#include "tools/backend/Backend.h"

#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

namespace backend {

const char* const kCrossPromoDocument =
    R"({"CrossPromo":{"Config":{"MinFrequencyHours":24,"GracePeriodHours":0,"FixedVisitInterval":2},)"
    R"("PromoDefs":[{"Name":"PelkPromo","Bundle":"promo_pelk","MinVersion":"1.0.0",)"
    R"("Buttons":{"Download":{"Action":"url","Data":"https://example.org/pelk-promo"}}}]}})";

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// The longest a Hang request is kept when nobody releases it; it then ends with status 503.
constexpr auto kLongestHold = std::chrono::seconds(120);
// At one byte a second, a trickled answer lasts at most 600 seconds.
constexpr int kTrickleBytes = 600;

// xorshift128 on signed 32-bit words with arithmetic right shifts, as the client's keystream.
struct Xorshift {
  int32_t x = 0, y = 0, z = 0, w = 0;
  // The left shift is done unsigned, because bits may leave the top; the right shifts stay signed,
  // so a negative word pulls in ones. From the state 11, 22, 33, 44: t = 11 ^ 22528 = 22539, and
  // the new w = 44 ^ 0 ^ 22539 ^ 88 = 22655. Making either right shift unsigned would change the
  // stream for negative words.
  uint32_t Next() {
    const uint32_t ux = uint32_t(x);
    const int32_t t = int32_t(ux ^ (ux << 11));
    x = y;
    y = z;
    z = w;
    w = int32_t(uint32_t(w) ^ uint32_t(w >> 19) ^ uint32_t(t) ^ uint32_t(t >> 8));
    return uint32_t(w);
  }
};

// Reads eight hex digits, the most significant first, so "0000000b" gives 11. The caller must make
// sure that at + 8 is within the text. On a bad digit it returns false and leaves out untouched.
bool ReadHexWord(const std::string& text, size_t at, int32_t& out) {
  uint32_t value = 0;
  for (size_t i = at; i < at + 8; ++i) {
    const char c = text[i];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return false;
    value = value << 4 | uint32_t(digit);
  }
  out = int32_t(value);
  return true;
}

// XOR with the keystream of a 32-digit key; false when the key is not one.
bool Xor(std::string& bytes, const std::string& hex) {
  // The length is checked first because ReadHexWord does not check bounds. Whenever this function
  // returns false, bytes is unchanged.
  if (hex.size() != 32) return false;
  Xorshift rng;
  if (!ReadHexWord(hex, 0, rng.x) || !ReadHexWord(hex, 8, rng.y) || !ReadHexWord(hex, 16, rng.z) ||
      !ReadHexWord(hex, 24, rng.w))
    return false;
  // An all-zero state yields only zeros, so the XOR would change nothing.
  if ((rng.x | rng.y | rng.z | rng.w) == 0) return false;
  uint32_t block = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 4 == 0) block = rng.Next();
    // Each word is used from its high byte down: i % 4 == 0 shifts by 24, and 3 shifts by 0. The
    // word 22655 (0x0000587F) thus gives 00, 00, 58, 7F. A last group shorter than four bytes
    // leaves the rest of its word unused.
    bytes[i] = char(uint8_t(bytes[i]) ^ uint8_t(block >> (8 * (3 - i % 4))));
  }
  return true;
}

std::string GzipBytes(const std::string& bytes) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
  // format.
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // The buffer is sized for the worst case up front, so a single deflate call with Z_FINISH can
  // complete; the string is then cut to the length really written.
  std::string out(deflateBound(&stream, uLong(bytes.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = uInt(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Bounded: gives up past 64 MiB.
std::optional<std::string> GunzipBytes(const std::string& bytes) {
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = uInt(bytes.size());
  std::string out;
  char chunk[16384];
  int rc = Z_OK;
  // Only Z_STREAM_END counts as success. Input that stops early makes inflate report that it can
  // go no further, and passing the size bound leaves rc at Z_OK; both end as nullopt, and the
  // partial output is dropped.
  while (rc == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    rc = inflate(&stream, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(chunk, sizeof chunk - stream.avail_out);
    if (out.size() > (64u << 20)) break;
  }
  inflateEnd(&stream);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

// 33 characters: the "Z" marker and 32 hex digits. Modes that need the bare digits take substr(1).
const std::string kReplyKey = std::string("Z") + "1a2b3c4d" + "5e6f7081" + "92a3b4c5" + "d6e7f809";

// Returns the text with its surrounding quotes and JSON escapes, ready to paste into a template.
// The text must be valid UTF-8, or dump throws.
std::string Quote(const std::string& text) {
  return json(text).dump();
}

int64_t NowEpochMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The "Z" is only a marker and is removed before the digits reach Xor. Compression has to come
// first, since Unscramble undoes the two steps in the reverse order.
std::string Scramble(const std::string& bytes, const std::string& key) {
  const bool compress = !key.empty() && key[0] == 'Z';
  std::string out = compress ? GzipBytes(bytes) : bytes;
  Xor(out, compress ? key.substr(1) : key);
  return out;
}

// Gives an empty string when the key is refused or the gzip data is damaged, so a caller cannot
// tell these from an empty body.
std::string Unscramble(const std::string& bytes, const std::string& key) {
  const bool compress = !key.empty() && key[0] == 'Z';
  std::string out = bytes;
  if (!Xor(out, compress ? key.substr(1) : key)) return {};
  if (!compress) return out;
  return GunzipBytes(out).value_or(std::string());
}

// The comparison is exact and Handle stores names in lower case, so ask for "sessionid", not
// "SessionId". The pointer leads into headers and holds only while that vector is unchanged.
const std::string* LoggedRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (key == name) return &value;
  return nullptr;
}

// Server threads keep a plain pointer to this object, so it must outlive them. The mutex is not
// recursive: code that already holds it, such as Answer, must not call Hold or anything else that
// locks.
struct Backend::Impl {
  struct Node {
    // Kept when the node closes, so that a restart comes back on the same address.
    int port = 0;
    bool listening = false;
    bool released = false;  // its held requests are let go (the node is closing)
    NodeMode mode;
    // Used by the node's thread until that thread is joined, so it may be reset only afterwards.
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
  };

  Options options;
  std::string storeFronts;
  mutable std::mutex mutex;
  mutable std::condition_variable changed;  // requests logged, stop
  // Sized once in the constructor. Handlers find their node by index and Start works on
  // references, so the vector must not grow while servers run.
  std::vector<Node> nodes;
  std::vector<LoggedRequest> log;
  // Set by Stop and never cleared; SetMode does not restart a node afterwards.
  bool stopped = false;
  bool sessionPolicy = false;
  std::map<std::string, std::string> sessions;  // id -> handler
  int sessionCounter = 0;
  // Handed out by one successful sign-in, then cleared.
  std::optional<std::string> newIdentifier;
  bool signInSessionError = false;
  std::vector<std::string> serverList;
  int64_t dateTimeOffset = 0;
  // The static-data document: its stamp, its content (a JSON object's text), and whether the
  // static-data requests answer a server error.
  int64_t staticDataStamp = 1;
  std::string staticData = "{}";
  bool staticDataError = false;
  std::map<std::string, std::string> documents{{"CrossPromoPopup", kCrossPromoDocument}};
  std::string bundleFolder;
  std::string bomb;  // made on first use

  // The node must be an element of nodes, because its index is worked out from its address.
  // Clearing released first matters on a restart: otherwise Hold would return at once and Hang or
  // Delay would not wait.
  void Start(Node& node) {
    {
      std::lock_guard lock(mutex);
      node.released = false;
    }
    node.server = std::make_unique<httplib::Server>();
    httplib::Server& server = *node.server;
    // One request per connection, so that stopping never waits on an idle keep-alive.
    server.set_keep_alive_max_count(1);
    server.set_read_timeout(2, 0);
    const int index = int(&node - nodes.data());
    server.Get("/required-client-version/android",
               [this, index](const httplib::Request& req, httplib::Response& res) {
                 Handle(index, req, res);
               });
    server.Get(R"(/bundles/([A-Za-z0-9_.\-]+))",
               [this, index](const httplib::Request& req, httplib::Response& res) {
                 Handle(index, req, res);
               });
    server.Post("/api", [this, index](const httplib::Request& req, httplib::Response& res) {
      Handle(index, req, res);
    });
    // Port 0 occurs on a first start and lets the OS choose; the chosen number is stored, so later
    // starts take the other branch and ask for that same port.
    if (node.port == 0) {
      node.port = server.bind_to_any_port("127.0.0.1");
      node.listening = node.port > 0;
    } else {
      node.listening = server.bind_to_port("127.0.0.1", node.port);
    }
    if (!node.listening) return;
    // The lambda refers to the server object itself, which stays in place on the heap until
    // StopNode has joined this thread.
    node.thread = std::thread([&server] { server.listen_after_bind(); });
    // Stopping a server that has not entered its loop yet would not stop it.
    for (int i = 0; i < 5000 && !server.is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // Call it without the mutex: handlers need it to leave Hold and to write their log entry, and
  // the join waits for them. Without the release step, the join could last as long as a held
  // request. A node that is already closed has no server and no joinable thread, so a second call
  // does no harm.
  void StopNode(Node& node) {
    {
      std::lock_guard lock(mutex);
      node.released = true;
    }
    changed.notify_all();
    if (node.server) node.server->stop();
    if (node.thread.joinable()) node.thread.join();
    node.server.reset();
    node.listening = false;
  }

  // Waits up to `limit`, or until the stand-in stops or the node closes; true when let go.
  bool Hold(int index, std::chrono::milliseconds limit) {
    // The wait gives up the mutex while it sleeps. Each logged request also signals changed, so
    // the predicate is tested again on every wake-up.
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit,
                            [this, index] { return stopped || nodes[size_t(index)].released; });
  }

  // Runs with the mutex held by Answers. The result is the text of one JSON object; sessionId is
  // null when the request had no such header.
  std::string Answer(const json& request, const std::string* sessionId) {
    const std::string name = request.value("$classname", std::string());
    if (options.printRequests) {
      std::printf("  %s\n", name.c_str());
      std::fflush(stdout);
    }
    // These two must work without a session, since signing in is what creates one.
    const bool exempt = name == "DuskNetClient.Gorble.LoadBalancing.GetServerList" ||
                        name == "DuskNetClient.Session.Simple.SimpleSignIn";
    // An id that was sent but is not known, for example after ExpireSessions, is reported with
    // sessionWasProvided true; a missing header gives false.
    if (sessionPolicy && !exempt && (!sessionId || !sessions.count(*sessionId))) {
      return R"({"$classname":"DuskNetClient.SessionAuthenticationError","message":"No valid session","sessionWasProvided":)" +
             std::string(sessionId ? "true" : "false") + "}";
    }
    if (name == "DuskNetClient.Gorble.LoadBalancing.GetServerList") {
      std::string list;
      for (const std::string& s : serverList) list += (list.empty() ? "" : ",") + Quote(s);
      return R"({"$classname":"DuskNetClient.Gorble.LoadBalancing.GetServerListResponse","serverList":[)" +
             list + R"(],"dateTime":)" + std::to_string(NowEpochMs() + dateTimeOffset) + "}";
    }
    if (name == "DuskNetClient.Session.Simple.SimpleSignIn") {
      // Refusing here, before the counter and the identifier are touched, keeps a pending new
      // identifier for the next sign-in that succeeds.
      if (signInSessionError)
        return R"({"$classname":"DuskNetClient.SessionAuthenticationError","message":"Sign-in refused","sessionWasProvided":false})";
      // The counter is not reset when sessions expire, so an expired id is never issued again. The
      // first sign-in gets "session-1" and "handler-1".
      ++sessionCounter;
      const std::string id = "session-" + std::to_string(sessionCounter);
      const std::string handler = "handler-" + std::to_string(sessionCounter);
      sessions[id] = handler;
      const std::string identifier = newIdentifier ? Quote(*newIdentifier) : "null";
      newIdentifier.reset();
      return R"({"$classname":"DuskNetClient.Session.Simple.SimpleSignInResponse","SessionId":)" +
             Quote(id) + R"(,"SessionHandler":)" + Quote(handler) + R"(,"NewIdentifier":)" +
             identifier + "}";
    }
    if (name == "DuskNetClient.GenericConfiguration.Core.GetGenericConfiguration")
      return R"({"$classname":"DuskNetClient.GenericConfiguration.Core.GetGenericConfigurationResponse","Elements":{}})";
    if (name == "DuskNetClient.StaticDataAPI.Core.GetStaticDocumentRequest") {
      // The document travels as a quoted string inside the answer, unlike StaticData below, which
      // is pasted in as an object.
      const std::string document = request.value("DocumentName", std::string());
      auto it = documents.find(document);
      return R"({"$classname":"DuskNetClient.StaticDataAPI.Core.GetStaticDocumentResponse","DocumentText":)" +
             Quote(it == documents.end() ? std::string("{}") : it->second) +
             R"(,"VariationName":""})";
    }
    // Covers only the stamp and the data request; named documents have already been answered
    // above.
    if (staticDataError &&
        (name == "DuskNetClient.StaticDataAPI.Core.GetStaticDataTimeStampRequest" ||
         name == "DuskNetClient.StaticDataAPI.Core.GetStaticDataRequest"))
      return R"({"$classname":"DuskNetClient.DuskNetError","message":"No such document"})";
    if (name == "DuskNetClient.StaticDataAPI.Core.GetStaticDataTimeStampRequest")
      return R"({"$classname":"DuskNetClient.StaticDataAPI.Core.GetStaticDataTimeStampResponse","TimeStamp":)" +
             std::to_string(staticDataStamp) + R"(,"VariationName":"Default"})";
    // The content goes in unquoted, so text that is not valid JSON would spoil the whole envelope,
    // not just this element.
    if (name == "DuskNetClient.StaticDataAPI.Core.GetStaticDataRequest")
      return R"({"$classname":"DuskNetClient.StaticDataAPI.Core.GetStaticDataResponse","StaticData":)" +
             staticData + R"(,"TimeStamp":)" + std::to_string(staticDataStamp) +
             R"(,"VariationName":"Default"})";
    if (name == "DuskNetClient.Store.Cache.GetStoreDataVersion")
      return R"({"$classname":"DuskNetClient.Store.Cache.GetStoreDataVersionResponse","RevisionNumber":1,"CriticalVersion":1})";
    // The file's text is used unchanged as the answer element. With no file, or one that could not
    // be read, the list is empty.
    if (name == "DuskNetClient.Store.Core.GetStoreFronts")
      return storeFronts.empty()
                 ? R"({"$classname":"DuskNetClient.Store.Core.GetStoreFrontsResponse","StoreFronts":[]})"
                 : storeFronts;
    if (name == "DuskNetClient.PelkCartRally.Waterfall.GetWaterfall")
      return R"({"$classname":"DuskNetClient.PelkCartRally.Waterfall.GetWaterfallResponse","EnableWaterfall":true,"ItemTypeId":[32768,32769,32768],"ItemAmount":[500,1,1000]})";
    if (name == "DuskNetClient.Leaderboards.Standard.SubmitScore")
      return R"({"$classname":"DuskNetClient.VoidResponse"})";
    // An unknown request still gets an element of its own, so later answers keep their positions.
    return R"({"$classname":"DuskNetClient.DuskNetError","message":)" +
           Quote("The local stand-in does not answer " + (name.empty() ? "this request" : name)) +
           "}";
  }

  // The answer elements for an envelope, or none when the body is not one.
  std::optional<std::vector<std::string>> Answers(const std::string& plain,
                                                  const std::string* sessionId) {
    // Parsing is told not to throw; bad text comes back as a discarded value.
    json envelope = json::parse(plain, nullptr, false);
    if (envelope.is_discarded() || !envelope.is_object() || !envelope.contains("r") ||
        !envelope["r"].is_array())
      return std::nullopt;
    std::vector<std::string> out;
    // One lock covers the whole envelope, so a setter called meanwhile cannot change settings
    // between two of its elements.
    std::lock_guard lock(mutex);
    for (const json& element : envelope["r"])
      out.push_back(
          element.is_object()
              ? Answer(element, sessionId)
              : R"({"$classname":"DuskNetClient.DuskNetError","message":"not an object"})");
    return out;
  }

  // The elements must already be JSON text. An empty list gives {"r":[]}, which is also what Reply
  // sends when the body was not an envelope.
  static std::string Envelope(const std::vector<std::string>& elements) {
    std::string text = "{\"r\":[";
    for (size_t i = 0; i < elements.size(); ++i) text += (i ? "," : "") + elements[i];
    return text + "]}";
  }

  void Handle(int index, const httplib::Request& req, httplib::Response& res) {
    LoggedRequest entry;
    entry.arrived = Clock::now();
    entry.method = req.method;
    entry.path = req.path;
    entry.body = req.body;
    for (const auto& [name, value] : req.headers) {
      std::string lower = name;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
      entry.headers.emplace_back(lower, value);
    }
    // The mode is copied, so the lock is not held during a long reply, and a SetMode call
    // meanwhile affects only later requests.
    NodeMode mode;
    {
      std::lock_guard lock(mutex);
      entry.port = nodes[size_t(index)].port;
      mode = nodes[size_t(index)].mode;
    }
    if (options.printRequests) {
      std::printf("%s %s on port %d\n", entry.method.c_str(), entry.path.c_str(), entry.port);
      std::fflush(stdout);
    }
    const std::string* key = entry.Header("obfusc");
    entry.plainBody = key ? Unscramble(req.body, *key) : req.body;
    Reply(index, mode, entry, res);
    // Taken when Reply returns, before the library has sent the body; for Trickle, that is before
    // the first byte.
    entry.replied = Clock::now();
    {
      std::lock_guard lock(mutex);
      // Entries are added in order of completion, not arrival, and a hanging request appears only
      // once it is let go.
      log.push_back(std::move(entry));
    }
    changed.notify_all();
  }

  // A file of the bundle folder: a plain name (the route admits no "/"), never one starting
  // with ".", and only a regular file reached through no link.
  void ServeBundleFile(const std::string& file, httplib::Response& res) {
    std::string folder;
    {
      std::lock_guard lock(mutex);
      // Copied so that SetBundleFolder can run while the file is being read.
      folder = bundleFolder;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path path = fs::path(folder) / file;
    // symlink_status looks at the name itself, so a link is not taken for a regular file. With the
    // error code passed in, a missing file leads to the 404 rather than an exception.
    if (folder.empty() || file.empty() || file.front() == '.' ||
        fs::symlink_status(path, ec).type() != fs::file_type::regular) {
      res.status = 404;
      res.set_content("no such bundle file", "text/plain");
      return;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    res.set_content(bytes, "application/octet-stream");
  }

  // A GET gets its normal answer only in Up and Delay; in other modes it falls through to the
  // switch, so faults strike the version lookup and bundle files too.
  void Reply(int index, const NodeMode& mode, const LoggedRequest& entry, httplib::Response& res) {
    if (entry.method == "GET") {
      if (mode.mode == Mode::Up || mode.mode == Mode::Delay) {
        if (mode.mode == Mode::Delay) Hold(index, std::chrono::milliseconds(mode.value));
        if (entry.path.rfind("/bundles/", 0) == 0) {
          // The prefix is nine characters long, so "/bundles/a.bin" gives "a.bin".
          ServeBundleFile(entry.path.substr(9), res);
          return;
        }
        res.set_content("1.0.0", "text/plain");
        return;
      }
    }
    const std::string* sessionId = entry.Header("sessionid");
    // Run only by the modes that call it. Modes such as Html or Hang therefore never process the
    // request, and a sign-in sent to them creates no session.
    auto answers = [&] {
      return Answers(entry.plainBody, sessionId).value_or(std::vector<std::string>{});
    };
    const char* type = "application/json";
    switch (mode.mode) {
      // SetMode stores Refuse before it closes the listener, so a request may still slip in
      // between; it is answered normally.
      case Mode::Up:
      case Mode::Refuse:
        res.set_content(Envelope(answers()), type);
        return;
      case Mode::Delay:
        // The answer is built after the wait, so it reflects the settings at that time. If the
        // node is closing, the wait ends early and the answer still goes out.
        Hold(index, std::chrono::milliseconds(mode.value));
        res.set_content(Envelope(answers()), type);
        return;
      case Mode::Hang:
        Hold(index, kLongestHold);
        res.status = 503;
        return;
      case Mode::Trickle:
        // The library calls this after Reply has returned, so it captures by value and uses no
        // local of Reply. offset is the number of bytes sent so far. Returning false breaks the
        // transfer off without a proper end.
        res.set_chunked_content_provider(
            type, [this, index](size_t offset, httplib::DataSink& sink) {
              if (offset >= size_t(kTrickleBytes) || Hold(index, std::chrono::seconds(1)))
                return false;
              return sink.write("{", 1);
            });
        return;
      case Mode::Status:
        res.status = int(mode.value);
        res.set_content("status " + std::to_string(mode.value), "text/plain");
        return;
      case Mode::Redirect:
        res.status = 302;
        res.set_header("Location", "http://127.0.0.1:9/api");
        return;
      case Mode::Html:
        res.set_content("<html><body>Sign in to the network</body></html>", "text/html");
        return;
      case Mode::EmptyArray:
        res.set_content("[]", type);
        return;
      case Mode::EmptyObject:
        res.set_content("{}", type);
        return;
      case Mode::EmptyResults:
        res.set_content(R"({"r":[]})", type);
        return;
      case Mode::ExtraElement: {
        // The real answers come first, so the surplus element is always the last.
        auto elements = answers();
        elements.push_back(R"({"$classname":"DuskNetClient.VoidResponse"})");
        res.set_content(Envelope(elements), type);
        return;
      }
      case Mode::NonObjectElement:
        res.set_content(R"({"r":[5]})", type);
        return;
      case Mode::UnknownClass:
        res.set_content(R"({"r":[{"$classname":"DuskNetClient.NoSuchClass"}]})", type);
        return;
      case Mode::IntegerWithPoint:
        res.set_content(
            R"({"r":[{"$classname":"DuskNetClient.Store.Cache.GetStoreDataVersionResponse","RevisionNumber":1.0,"CriticalVersion":1}]})",
            type);
        return;
      case Mode::RandomBytes: {
        std::string bytes(256, '\0');
        // A fixed seed gives the same 256 bytes every time. Each byte is the top one of a fresh
        // word; the first word, 22655, gives 0.
        Xorshift rng{11, 22, 33, 44};
        for (char& c : bytes) c = char(rng.Next() >> 24);
        res.set_content(bytes, "application/octet-stream");
        return;
      }
      case Mode::TruncatedJson: {
        std::string text = Envelope(answers());
        // Half the text always loses the closing brace: {"r":[]} has 8 characters and is cut to
        // {"r".
        res.set_content(text.substr(0, text.size() / 2), type);
        return;
      }
      case Mode::Oversize: {
        const size_t size = mode.value > 0 ? size_t(mode.value) : (16u << 20) + 1;
        res.set_content(std::string(size, ' '), type);
        return;
      }
      case Mode::GzipEncoded:
        res.set_header("Content-Encoding", "gzip");
        res.set_content(GzipBytes(Envelope(answers())), type);
        return;
      case Mode::ScrambledZ:
      case Mode::ScrambledPlain:
      case Mode::ScrambledLowerCaseHeader: {
        // Without the "Z", Scramble skips gzip, and the header tells the client the same, because
        // both use this one key.
        const std::string key = mode.mode == Mode::ScrambledPlain ? kReplyKey.substr(1) : kReplyKey;
        res.set_header(mode.mode == Mode::ScrambledLowerCaseHeader ? "obfusc" : "OBFUSC", key);
        res.set_content(Scramble(Envelope(answers()), key), "application/octet-stream");
        return;
      }
      case Mode::ObfuscShort:
        // Cutting at 32 keeps the "Z" and drops the last digit. The body is sent unscrambled.
        res.set_header("OBFUSC", kReplyKey.substr(0, 32));
        res.set_content(Envelope(answers()), type);
        return;
      case Mode::ObfuscZero:
        res.set_header("OBFUSC", std::string(32, '0'));
        res.set_content(Envelope(answers()), type);
        return;
      case Mode::ObfuscNonHex:
        // The length is right and only the last digit is not hex, so a length check alone would
        // accept this key.
        res.set_header("OBFUSC", "Z" + std::string(31, '1') + "g");
        res.set_content(Envelope(answers()), type);
        return;
      case Mode::GzipBomb: {
        {
          // The lock makes concurrent first requests build the body once. It is not written again,
          // so it can be copied below without the lock.
          std::lock_guard lock(mutex);
          if (bomb.empty())
            bomb = GzipBytes(std::string(mode.value > 0 ? size_t(mode.value) : (32u << 20), ' '));
        }
        // Xor works in place, so it gets a copy and the stored gzip data stays reusable.
        std::string body = bomb;
        Xor(body, kReplyKey.substr(1));
        res.set_header("OBFUSC", kReplyKey);
        res.set_content(body, "application/octet-stream");
        return;
      }
    }
  }
};

Backend::Backend(int nodes, Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->bundleFolder = impl_->options.bundleFolder;
  if (!impl_->options.storeFrontsFile.empty()) {
    std::ifstream in(impl_->options.storeFrontsFile, std::ios::binary);
    impl_->storeFronts.assign(std::istreambuf_iterator<char>(in), {});
  }
  // All nodes must exist before the first Start, as its server threads index this vector. A
  // negative count becomes zero.
  impl_->nodes.resize(size_t(std::max(nodes, 0)));
  for (size_t i = 0; i < impl_->nodes.size(); ++i) {
    // With three nodes and one port given, node 0 takes that port and the other two keep 0, so the
    // OS chooses theirs.
    if (i < impl_->options.ports.size()) impl_->nodes[i].port = impl_->options.ports[i];
    impl_->Start(impl_->nodes[i]);
  }
}

// The server threads must be joined before impl_ is freed.
Backend::~Backend() {
  Stop();
}

int Backend::Nodes() const {
  return int(impl_->nodes.size());
}

// at throws for a bad index; a negative one turns into a huge number and throws too.
int Backend::Port(int node) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->nodes.at(size_t(node)).port;
}

std::string Backend::Address(int node) const {
  return "127.0.0.1:" + std::to_string(Port(node));
}

bool Backend::Listening(int node) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->nodes.at(size_t(node)).listening;
}

// Starting and stopping happen after the lock is dropped, since both take it themselves. They also
// change the node's server and thread without it, so calls that open or close nodes must not
// overlap.
void Backend::SetMode(int node, NodeMode mode) {
  Impl::Node& n = impl_->nodes.at(size_t(node));
  Mode before;
  {
    std::lock_guard lock(impl_->mutex);
    before = n.mode.mode;
    n.mode = mode;
  }
  // Only a change into or out of Refuse touches the listener; other changes just alter the next
  // reply.
  if (mode.mode == Mode::Refuse && before != Mode::Refuse) {
    impl_->StopNode(n);
  } else if (mode.mode != Mode::Refuse && before == Mode::Refuse && !impl_->stopped) {
    impl_->Start(n);
  }
}

// Returns a copy, as handlers may append at any moment.
std::vector<LoggedRequest> Backend::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->log;
}

std::vector<LoggedRequest> Backend::ApiRequests() const {
  std::vector<LoggedRequest> out;
  // Requests() returned a copy, so moving entries out of it leaves the log intact.
  for (LoggedRequest& r : Requests())
    if (r.path == "/api") out.push_back(std::move(r));
  return out;
}

void Backend::ClearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->log.clear();
}

// Counts the whole log, version lookups and earlier requests included; call ClearRequests first to
// wait for new ones.
bool Backend::WaitForRequests(size_t n, std::chrono::milliseconds limit) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->changed.wait_for(lock, limit, [&] { return impl_->log.size() >= n; });
}

void Backend::SetSessionPolicy(bool on) {
  std::lock_guard lock(impl_->mutex);
  impl_->sessionPolicy = on;
}

void Backend::ExpireSessions() {
  std::lock_guard lock(impl_->mutex);
  impl_->sessions.clear();
}

void Backend::SetNewIdentifierOnNextSignIn(std::string identifier) {
  std::lock_guard lock(impl_->mutex);
  impl_->newIdentifier = std::move(identifier);
}

void Backend::SetSignInAnswersSessionError(bool on) {
  std::lock_guard lock(impl_->mutex);
  impl_->signInSessionError = on;
}

void Backend::SetServerList(std::vector<std::string> servers) {
  std::lock_guard lock(impl_->mutex);
  impl_->serverList = std::move(servers);
}

void Backend::SetDateTimeOffsetMs(int64_t offset) {
  std::lock_guard lock(impl_->mutex);
  impl_->dateTimeOffset = offset;
}

// Both values change under one lock, so no answer pairs a new stamp with old content.
void Backend::SetStaticData(int64_t stamp, std::string content) {
  std::lock_guard lock(impl_->mutex);
  impl_->staticDataStamp = stamp;
  impl_->staticData = std::move(content);
}

void Backend::SetStaticDataError(bool on) {
  std::lock_guard lock(impl_->mutex);
  impl_->staticDataError = on;
}

void Backend::SetStaticDocument(std::string name, std::string text) {
  std::lock_guard lock(impl_->mutex);
  impl_->documents[std::move(name)] = std::move(text);
}

void Backend::SetBundleFolder(std::string folder) {
  std::lock_guard lock(impl_->mutex);
  impl_->bundleFolder = std::move(folder);
}

void Backend::Stop() {
  {
    std::lock_guard lock(impl_->mutex);
    // A later call returns here once no node has a server left.
    if (impl_->stopped && std::none_of(impl_->nodes.begin(), impl_->nodes.end(),
                                       [](const Impl::Node& n) { return n.server != nullptr; }))
      return;
    // Set before the signal, so every held request on all nodes lets go at once, rather than one
    // node at a time as each is closed.
    impl_->stopped = true;
  }
  impl_->changed.notify_all();
  for (Impl::Node& node : impl_->nodes) impl_->StopNode(node);
}

// Wakes as soon as the flag is set, which may be before Stop has joined the last node. Without a
// limit it waits indefinitely.
bool Backend::WaitUntilStopped(std::optional<std::chrono::milliseconds> limit) const {
  std::unique_lock lock(impl_->mutex);
  if (!limit) {
    impl_->changed.wait(lock, [&] { return impl_->stopped; });
    return true;
  }
  return impl_->changed.wait_for(lock, *limit, [&] { return impl_->stopped; });
}

}  // namespace backend
