/*
 * Runs HTTP transfers over a lazily loaded libcurl without blocking a frame. Start checks headers,
 * address, scheme and host in turn, then adds an easy handle to the shared multi handle; no bytes
 * move until Poll drives it. During Poll libcurl calls back into Active, which fills the
 * HttpTransfer the caller already holds, and Finish sets the outcome and frees the handle. A
 * transfer that cannot start is parked in refused_ and reported by the next Poll, so callers
 * handle every failure alike. The client's state has no lock, so its calls belong on one thread.
 */
#include "engine/io/Http.h"
#include "engine/core/Ascii.h"
#include "engine/io/SharedLibrary.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace engine {

namespace {

using engine::EqualsIgnoringAsciiCase;

// A line break inside a header would begin another header line on the wire, and a NUL would cut
// the text short at c_str(). The explicit length 3 keeps the NUL in the search set, where a plain
// literal would end before it.
bool HoldsLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// libcurl is loaded on the first transfer, not linked: it and the thirty libraries under
// it (TLS, Kerberos, LDAP, SSH, IDN) would cost every start, a headless one that never
// reaches the network included, a fifth of its time.
struct CurlLibrary {
  // Taking each type from curl.h keeps calls through these pointers checked against the real
  // signatures. They may be null while `error` is set, so test that first.
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_url_set) url_set = nullptr;
  decltype(&curl_url_get) url_get = nullptr;
  decltype(&curl_url_cleanup) url_cleanup = nullptr;
  decltype(&curl_free) free = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  std::string error;  // why it is not there; empty once loaded
};

// The library's file by its ABI name, as the runtime package installs it.
constexpr const char* kCurlLibrary = "libcurl.so.4";

CurlLibrary LoadCurl() {
  CurlLibrary curl;
  void* library = OpenSharedLibrary(kCurlLibrary, curl.error);
  if (!library) return curl;
  std::string& e = curl.error;
  BindSymbol(library, kCurlLibrary, "curl_global_init", curl.global_init, e);
  BindSymbol(library, kCurlLibrary, "curl_url", curl.url, e);
  BindSymbol(library, kCurlLibrary, "curl_url_set", curl.url_set, e);
  BindSymbol(library, kCurlLibrary, "curl_url_get", curl.url_get, e);
  BindSymbol(library, kCurlLibrary, "curl_url_cleanup", curl.url_cleanup, e);
  BindSymbol(library, kCurlLibrary, "curl_free", curl.free, e);
  BindSymbol(library, kCurlLibrary, "curl_easy_init", curl.easy_init, e);
  BindSymbol(library, kCurlLibrary, "curl_easy_setopt", curl.easy_setopt, e);
  BindSymbol(library, kCurlLibrary, "curl_easy_getinfo", curl.easy_getinfo, e);
  BindSymbol(library, kCurlLibrary, "curl_easy_strerror", curl.easy_strerror, e);
  BindSymbol(library, kCurlLibrary, "curl_easy_cleanup", curl.easy_cleanup, e);
  BindSymbol(library, kCurlLibrary, "curl_slist_append", curl.slist_append, e);
  BindSymbol(library, kCurlLibrary, "curl_slist_free_all", curl.slist_free_all, e);
  BindSymbol(library, kCurlLibrary, "curl_multi_init", curl.multi_init, e);
  BindSymbol(library, kCurlLibrary, "curl_multi_add_handle", curl.multi_add_handle, e);
  BindSymbol(library, kCurlLibrary, "curl_multi_remove_handle", curl.multi_remove_handle, e);
  BindSymbol(library, kCurlLibrary, "curl_multi_perform", curl.multi_perform, e);
  BindSymbol(library, kCurlLibrary, "curl_multi_info_read", curl.multi_info_read, e);
  BindSymbol(library, kCurlLibrary, "curl_multi_cleanup", curl.multi_cleanup, e);
  // Every symbol must have bound before the first call into the library, hence the test of the
  // shared error text.
  if (e.empty() && curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    e = std::string(kCurlLibrary) + " failed to initialise";
  return curl;
}

// Loaded on the first call, from any thread, once.
const CurlLibrary& Curl() {
  // A failed load is kept as well: later transfers report the same error and nothing tries again
  // until the process restarts.
  static const CurlLibrary curl = LoadCurl();
  return curl;
}

// The scheme and host of an address, or an error text.
struct ParsedUrl {
  std::string scheme;
  std::string host;
  std::string error;
};

// Uses libcurl's own parser, so the host checked against the allow-list is read by the same rules
// as the one the transfer connects to.
ParsedUrl ParseUrl(const CurlLibrary& curl, const std::string& url) {
  ParsedUrl parsed;
  CURLU* handle = curl.url();
  if (!handle) {
    parsed.error = "out of memory";
    return parsed;
  }
  if (curl.url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    parsed.error = "address does not parse: " + url;
  } else {
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl.url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme)
      parsed.scheme = scheme;
    if (curl.url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) parsed.host = host;
    // Both strings were allocated by libcurl and must go back through its own free; null is
    // accepted when a part was absent.
    curl.free(scheme);
    curl.free(host);
    if (parsed.host.empty()) parsed.error = "address has no host: " + url;
  }
  curl.url_cleanup(handle);
  // libcurl gives an IPv6 host as "[::1]", while allow-list entries and inet_pton want "::1".
  if (parsed.host.size() >= 2 && parsed.host.front() == '[' && parsed.host.back() == ']')
    parsed.host = parsed.host.substr(1, parsed.host.size() - 2);
  return parsed;
}

bool ParseIpv4(std::string_view text, uint32_t& out) {
  // inet_pton needs a terminated string, which a string_view does not promise.
  std::string copy(text);
  in_addr addr{};
  if (inet_pton(AF_INET, copy.c_str(), &addr) != 1) return false;
  // Host byte order puts the first octet in the top bits, which the prefix mask in EntryAdmits
  // relies on.
  out = ntohl(addr.s_addr);
  return true;
}

bool ParseIpv6(std::string_view text, std::array<uint8_t, 16>& out) {
  std::string copy(text);
  in6_addr addr{};
  if (inet_pton(AF_INET6, copy.c_str(), &addr) != 1) return false;
  std::memcpy(out.data(), &addr, 16);
  return true;
}

bool EntryAdmits(std::string_view entry, std::string_view host) {
  if (size_t slash = entry.find('/'); slash != std::string_view::npos) {
    uint32_t net = 0;
    uint32_t address = 0;
    if (!ParseIpv4(entry.substr(0, slash), net) || !ParseIpv4(host, address)) return false;
    int bits = 0;
    for (char c : entry.substr(slash + 1)) {
      if (c < '0' || c > '9') return false;
      bits = bits * 10 + (c - '0');
      // Stopping at the first value above 32 also keeps a long run of digits from overflowing the
      // int.
      if (bits > 32) return false;
    }
    if (slash + 1 == entry.size()) return false;
    const uint32_t mask = bits == 0 ? 0 : ~uint32_t(0) << (32 - bits);
    return (net & mask) == (address & mask);
  }
  uint32_t a4 = 0;
  uint32_t b4 = 0;
  if (ParseIpv4(entry, a4)) return ParseIpv4(host, b4) && a4 == b4;
  std::array<uint8_t, 16> a6{};
  std::array<uint8_t, 16> b6{};
  // Comparing the 16 bytes rather than the text lets "::1" match "0:0:0:0:0:0:0:1".
  if (ParseIpv6(entry, a6)) return ParseIpv6(host, b6) && a6 == b6;
  return EqualsIgnoringAsciiCase(entry, host);
}

}  // namespace

const std::string* HttpTransfer::Header(std::string_view name) const {
  for (const auto& [key, value] : replyHeaders_)
    if (EqualsIgnoringAsciiCase(key, name)) return &value;
  return nullptr;
}

// One running transfer with all that libcurl points into while it runs. libcurl holds this
// object's address, so it lives on the heap behind a unique_ptr and must outlast its easy handle.
struct HttpClient::Active {
  std::shared_ptr<HttpTransfer> transfer;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::vector<uint8_t> body;  // what the POST sends; outlives the transfer's handle
  std::size_t maxBytes = 0;
  // Set by OnBody, because libcurl reports the abort only as a general write error and Finish
  // needs the real cause.
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<Active*>(user);
    const size_t n = size * count;
    std::vector<uint8_t>& out = self.transfer->body_;
    // The body never grows past maxBytes, so the subtraction cannot wrap. A chunk that would pass
    // the cap is dropped whole, leaving the earlier bytes in place.
    if (n > self.maxBytes - out.size()) {
      self.tooLarge = true;
      return 0;  // aborts the transfer
    }
    out.insert(out.end(), data, data + n);
    return n;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<Active*>(user);
    const size_t n = size * count;
    // libcurl passes one header line per call, with its line ending and no terminating NUL.
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    HttpHeaders& headers = self.transfer->replyHeaders_;
    if (line.starts_with("HTTP/")) {
      headers.clear();  // a new reply (after an interim one) starts its own headers
      return n;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    return n;
  }
};

HttpClient::HttpClient(Engine& engine) {
  engine.AddFrameHook(FrameHook::EndOfFrame, [this] { Poll(); });
}

HttpClient::~HttpClient() {
  // Transfers are active only once libcurl is loaded and the multi handle made; a client
  // that never started one does not load it here.
  if (multi_) {
    const CurlLibrary& curl = Curl();
    // Each handle leaves the multi handle before it is cleaned up, and the multi handle goes last,
    // as libcurl requires. Callers may still hold these transfers, so they are marked done rather
    // than left waiting forever.
    for (auto& active : active_) {
      curl.multi_remove_handle(static_cast<CURLM*>(multi_), active->easy);
      curl.easy_cleanup(active->easy);
      curl.slist_free_all(active->headers);
      active->transfer->done_ = true;
      active->transfer->error_ = "cancelled";
    }
    curl.multi_cleanup(static_cast<CURLM*>(multi_));
  }
  active_.clear();
  // Refusals that no poll has reported yet keep their own reason instead of "cancelled".
  for (auto& [transfer, error] : refused_) {
    transfer->done_ = true;
    transfer->error_ = error;
  }
  refused_.clear();
}

std::shared_ptr<HttpTransfer> HttpClient::Get(std::string_view url, const HttpHeaders& headers) {
  return Start(url, nullptr, headers, maxReplyBytes_);
}

std::shared_ptr<HttpTransfer> HttpClient::GetCapped(std::string_view url, std::size_t maxBytes,
                                                    const HttpHeaders& headers) {
  return Start(url, nullptr, headers, std::min(maxBytes, maxReplyBytes_));
}

std::shared_ptr<HttpTransfer> HttpClient::Post(std::string_view url, std::span<const uint8_t> body,
                                               const HttpHeaders& headers) {
  // The caller's span need only last for this call; Start takes a further copy that lives as long
  // as the transfer.
  const std::vector<uint8_t> copy(body.begin(), body.end());
  return Start(url, &copy, headers, maxReplyBytes_);
}

bool HttpClient::HostAllowed(std::string_view host) const {
  return std::any_of(allowedHosts_.begin(), allowedHosts_.end(),
                     [&](const std::string& entry) { return EntryAdmits(entry, host); });
}

void HttpClient::Fail(const std::shared_ptr<HttpTransfer>& transfer, std::string error) {
  // Leaves done_ false for now, so a caller never gets back a transfer that has already failed.
  refused_.emplace_back(transfer, std::move(error));
}

std::shared_ptr<HttpTransfer> HttpClient::Start(std::string_view url,
                                                const std::vector<uint8_t>* body,
                                                const HttpHeaders& headers, std::size_t maxBytes) {
  ++started_;
  auto transfer = std::make_shared<HttpTransfer>();
  transfer->url_ = std::string(url);

  // These text checks come before Curl(), so a malformed request is refused without loading the
  // library.
  for (const auto& [name, value] : headers) {
    if (name.empty() || HoldsLineBreakOrNul(name) || name.find(':') != std::string::npos ||
        HoldsLineBreakOrNul(value)) {
      Fail(transfer, "refused: a request header holds CR, LF, NUL or a bad name");
      return transfer;
    }
  }
  if (HoldsLineBreakOrNul(transfer->url_)) {
    Fail(transfer, "refused: the address holds CR, LF or NUL");
    return transfer;
  }
  const CurlLibrary& curl = Curl();
  if (!curl.error.empty()) {
    Fail(transfer, curl.error);
    return transfer;
  }
  ParsedUrl parsed = ParseUrl(curl, transfer->url_);
  if (!parsed.error.empty()) {
    Fail(transfer, "refused: " + parsed.error);
    return transfer;
  }
  if (!EqualsIgnoringAsciiCase(parsed.scheme, "http") &&
      !EqualsIgnoringAsciiCase(parsed.scheme, "https")) {
    Fail(transfer, "refused: only http and https are allowed, not " + parsed.scheme);
    return transfer;
  }
  if (!HostAllowed(parsed.host)) {
    Fail(transfer, "refused: host " + parsed.host + " is not on the allow-list");
    return transfer;
  }

  // Made by the first transfer to pass the checks and shared by all later ones; the destructor
  // takes a non-null multi_ as the sign that libcurl was used.
  if (!multi_) multi_ = curl.multi_init();
  if (!multi_) {
    Fail(transfer, "out of memory");
    return transfer;
  }
  auto active = std::make_unique<Active>();
  active->transfer = transfer;
  active->maxBytes = maxBytes;
  CURL* easy = curl.easy_init();
  if (!easy) {
    Fail(transfer, "out of memory");
    return transfer;
  }
  active->easy = easy;
  // easy_setopt is variadic, so the compiler converts nothing: number options must be passed as
  // long or curl_off_t, exactly as the option expects. Limits and time-outs are fixed here, and
  // later setter calls affect only new transfers.
  curl.easy_setopt(easy, CURLOPT_URL, transfer->url_.c_str());
  curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl.easy_setopt(easy, CURLOPT_PROXY, "");
  // Keeps libcurl from using signals for time-outs, which would disturb a multi-threaded process.
  curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs_);
  curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, totalTimeoutMs_);
  // Ends the transfer early when the announced length is over the cap. OnBody enforces the same
  // cap for replies that announce no length.
  curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
  curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, active->errorBuffer);
  curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Active::OnBody);
  curl.easy_setopt(easy, CURLOPT_WRITEDATA, active.get());
  curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Active::OnHeader);
  curl.easy_setopt(easy, CURLOPT_HEADERDATA, active.get());

  // An empty "Expect:" keeps a POST from waiting for 100-continue.
  active->headers = curl.slist_append(active->headers, "Expect:");
  for (const auto& [name, value] : headers) {
    // "name;" is how libcurl sends a header with an empty value.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    active->headers = curl.slist_append(active->headers, line.c_str());
  }
  curl.easy_setopt(easy, CURLOPT_HTTPHEADER, active->headers);
  if (body) {
    // libcurl does not copy POSTFIELDS, so the bytes must stay in Active, unchanged, until the
    // handle is gone.
    active->body = *body;
    curl.easy_setopt(easy, CURLOPT_POST, 1L);
    curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(active->body.size()));
    // An empty vector may give a null pointer, which would make libcurl ask a read callback for
    // the body; a non-null pointer with size 0 posts nothing.
    curl.easy_setopt(easy, CURLOPT_POSTFIELDS,
                     active->body.empty() ? "" : reinterpret_cast<char*>(active->body.data()));
  } else {
    curl.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  // Lets Poll get from a finished easy handle back to its Active.
  curl.easy_setopt(easy, CURLOPT_PRIVATE, active.get());
  // On failure the handle still belongs to this function and is not in active_, so both it and the
  // header list are freed here.
  if (curl.multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    curl.easy_cleanup(easy);
    curl.slist_free_all(active->headers);
    Fail(transfer, "the transfer could not start");
    return transfer;
  }
  active_.push_back(std::move(active));
  return transfer;
}

// Settles the outcome, then releases the handle. The status is stored even on failure, so a reply
// over the cap can show 200 beside its error text.
void HttpClient::Finish(Active& active, int curlCode) {
  const CurlLibrary& curl = Curl();
  HttpTransfer& transfer = *active.transfer;
  long status = 0;
  curl.easy_getinfo(active.easy, CURLINFO_RESPONSE_CODE, &status);
  transfer.status_ = status;
  // The cap is tested first, since an abort from OnBody also arrives as a curl error and would
  // otherwise hide the reason.
  if (active.tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED) {
    transfer.error_ = "reply larger than " + std::to_string(active.maxBytes) + " bytes";
  } else if (curlCode != CURLE_OK) {
    transfer.error_ = curl.easy_strerror(CURLcode(curlCode));
    if (active.errorBuffer[0] != '\0') transfer.error_ += std::string(": ") + active.errorBuffer;
  } else if (status < 200 || status >= 300) {
    transfer.error_ = "HTTP " + std::to_string(status);
  }
  transfer.done_ = true;
  curl.multi_remove_handle(static_cast<CURLM*>(multi_), active.easy);
  curl.easy_cleanup(active.easy);
  curl.slist_free_all(active.headers);
  // The null handle marks this entry for removal by Poll, which erases only after its message
  // loop.
  active.easy = nullptr;
  active.headers = nullptr;
}

void HttpClient::Poll() {
  // An idle client returns here, so a frame without transfers never loads libcurl.
  if (active_.empty() && refused_.empty()) return;
  if (!refused_.empty()) {
    auto refused = std::move(refused_);
    refused_.clear();
    for (auto& [transfer, error] : refused) {
      transfer->error_ = std::move(error);
      transfer->done_ = true;
    }
  }
  if (active_.empty()) return;
  const CurlLibrary& curl = Curl();
  int running = 0;
  // Does whatever the sockets allow right now and returns; OnBody and OnHeader run inside this
  // call.
  curl.multi_perform(static_cast<CURLM*>(multi_), &running);
  int queued = 0;
  bool finished = false;
  while (CURLMsg* message = curl.multi_info_read(static_cast<CURLM*>(multi_), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    Active* active = nullptr;
    curl.easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &active);
    if (!active) continue;
    // The result is passed by value because Finish removes the handle, after which libcurl's
    // message is no longer valid.
    Finish(*active, message->data.result);
    finished = true;
  }
  if (finished)
    std::erase_if(active_, [](const std::unique_ptr<Active>& a) { return a->easy == nullptr; });
}

std::size_t HttpClient::InFlight() const {
  // Refused transfers waiting for the next poll are not counted.
  return active_.size();
}

}  // namespace engine
