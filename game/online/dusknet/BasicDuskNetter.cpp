/*
 * Sends batches of requests as one JSON envelope and hands each reply element to the request at
 * the same position. Send goes through the pre-send hook to WriteAndPost, which queues the POST;
 * CompleteBatch later reads the reply or the transfer error and lets the response hook or
 * HandleCallbacks finish the batch. Results travel on the request objects, in dusknetError and
 * dusknetResponse. The encrypted layer overrides the header, body and reply steps and shares one
 * key generator between them; the authenticated layer adds the session headers.
 */
#include "game/online/dusknet/BasicDuskNetter.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Gzip.h"
#include "engine/io/Utf.h"
#include "game/online/dusknet/DuskNetWWWSpool.h"
#include "game/online/wire/DuskNetEditorWarning.h"
#include "game/online/wire/DuskNetObjectCreator.h"
#include "game/online/wire/WireJson.h"

namespace {

constexpr std::string_view kNotParsable =
    "[DuskNet] Fatal Error: Returned data is not JSON parsable. This should never happen. ";
constexpr std::string_view kNoRootArray =
    "[DuskNet] Fatal Error: Returned JSON is not in correct format, must have a root array called "
    "r. ";
constexpr std::string_view kTooManyResults = "[DuskNet] Fatal Error: more results than requests. ";

}  // namespace

BasicDuskNetter::~BasicDuskNetter() = default;

void BasicDuskNetter::Construct(std::vector<std::string> nodes) {
  endPointUrls = std::move(nodes);
  m_DefaultOptions = Options();
  // The back end knows this game by this identity on every device.
  ClientPlatform = std::string(PLATFORM);
  // weak_from_this gives an empty reference until a shared_ptr owns the netter, so calling this
  // from a constructor would make the lookup's answer go unheard.
  std::weak_ptr<BasicDuskNetter> weak = weak_from_this();
  DuskNetWWWSpool::SendRequest(endPointUrls, std::string(VERSION_PATH) + *ClientPlatform,
                               [weak](const std::shared_ptr<engine::HttpTransfer>& transfer) {
                                 if (auto self = weak.lock()) self->OnVersionLookup(*transfer);
                               });
}

void BasicDuskNetter::OnVersionLookup(const Transfer& transfer) {
  if (transfer.Error().empty()) {
    m_RequiredClientVersion = transfer.Text();
    engine::Log::Info("[DuskNet] Minimum Client Version for platform '" +
                      ClientPlatform.value_or("") + "' is " + LogExcerpt(*m_RequiredClientVersion));
  } else {
    // The version stays empty until the lookup ends. A failure stores "0", so a finished lookup
    // leaves a value either way.
    m_RequiredClientVersion = "0";
    engine::Log::Error("[DuskNet] Could not get required client version from dusknet!");
  }
}

void BasicDuskNetter::Update() {
  if (m_Monitor) m_Monitor->Update();
}

void BasicDuskNetter::Destroy() {
  if (m_Monitor) m_Monitor->Destroy();
}

void BasicDuskNetter::Send(std::shared_ptr<DuskNetRequest> request,
                           const std::optional<Options>& options) {
  Send(Batch{std::move(request)}, options);
}

void BasicDuskNetter::Send(Batch requests, std::optional<Options> options) {
  // The options are copied now: a hook may hold the batch for a while, and a later change of the
  // defaults does not reach it.
  const Options chosen = options ? *options : m_DefaultOptions;
  std::weak_ptr<BasicDuskNetter> weak = weak_from_this();
  HandleCallbacksDelegate post = [weak, chosen](const Batch& batch) {
    if (auto self = weak.lock()) self->WriteAndPost(batch, chosen);
  };
  if (m_OnPreSend) {
    // The hook decides when the batch goes out, and with which requests, by calling post. If it
    // never does, nothing is sent and no callback runs.
    m_OnPreSend(requests, post);
  } else {
    post(requests);
  }
}

void BasicDuskNetter::WriteAndPost(const Batch& requests, const Options& options) {
  engine::HttpHeaders headers;
  // Headers come before the body. In the encrypted netter this call moves the key generator on,
  // and GenerateRequestBytes then reads the key from that same state; swapped, the body would be
  // scrambled with another key than the header names.
  PopulateRequestHeaders(headers, options);
  std::string envelope = "{\"r\": [";
  for (size_t i = 0; i < requests.size(); ++i) {
    if (i > 0) envelope += ",";
    envelope += requests[i]->Serialise();
    // Clears what an earlier send left, so that a request sent again cannot reach HandleCallbacks
    // with its old result.
    requests[i]->dusknetError = nullptr;
    requests[i]->dusknetResponse = nullptr;
  }
  envelope += "]}";
  // A copy goes to the spool; moving endPointUrls itself would leave later sends without nodes.
  std::vector<std::string> nodes = endPointUrls;
  std::vector<uint8_t> body = GenerateRequestBytes(envelope);
  std::weak_ptr<BasicDuskNetter> weak = weak_from_this();
  DuskNetWWWSpool::SendRequest(
      std::move(nodes), std::string(API_PATH), std::move(body), std::move(headers),
      [weak, requests, options](const std::shared_ptr<engine::HttpTransfer>& transfer) {
        auto self = weak.lock();
        if (!self) {
          engine::Log::Warning(
              "[DuskNet] A reply arrived for a netter that no longer exists; it is dropped.");
          return;
        }
        self->CompleteBatch(*transfer, requests, options);
      });
}

void BasicDuskNetter::CompleteBatch(const Transfer& transfer, const Batch& requests,
                                    const Options& options) {
  try {
    if (transfer.Error().empty()) {
      HandleResponses(transfer, requests, options);
    } else {
      HandleHTTPError(transfer, requests, options);
    }
  } catch (...) {
    // The batch gets no callbacks from here, even for requests that already had a result attached
    // before the throw. The exception still goes on to the caller. Exceptions from the callbacks
    // below fall outside this try and do not count as an abandoned batch.
    if (OnBatchAbandoned) OnBatchAbandoned(requests);
    throw;
  }
  if (m_OnResponseReceived) {
    std::weak_ptr<BasicDuskNetter> weak = weak_from_this();
    // The hook gets the continuation and may run it later or with another batch; the callbacks
    // wait until it does.
    m_OnResponseReceived(requests, [weak](const Batch& batch) {
      if (auto self = weak.lock()) self->HandleCallbacks(batch);
    });
  } else {
    HandleCallbacks(requests);
  }
}

std::vector<uint8_t> BasicDuskNetter::GenerateRequestBytes(const std::string& requestString) {
  return {requestString.begin(), requestString.end()};
}

void BasicDuskNetter::HandleResponses(const Transfer& transfer, const Batch& requests,
                                      const Options& options) {
  HandleResponses(transfer.Text(), requests, options);
}

std::string BasicDuskNetter::LogExcerpt(std::string_view reply) {
  std::string out;
  size_t offset = 0;
  size_t chars = 0;
  while (offset < reply.size()) {
    // Counts code points, not bytes, and checks only while input remains: a reply of exactly 2000
    // characters is returned whole, one of 2001 becomes 2000 and the ellipsis.
    if (chars == LOGGED_REPLY_CHARS) return out + "\u2026";
    const char32_t c = engine::NextCodePoint(reply, offset);
    out += engine::Utf32ToUtf8(std::u32string_view(&c, 1));
    ++chars;
  }
  return out;
}

void BasicDuskNetter::HandleResponses(const std::string& responseString, const Batch& requests,
                                      const Options& /*options*/) {
  JsonValue root;
  try {
    root = WireJson::Parse(responseString);
  } catch (const DuskNetException&) {
    // Replaces the parser's own message with one that quotes the reply.
    throw DuskNetException(std::string(kNotParsable) + LogExcerpt(responseString));
  }
  const JsonMap* map = root.Get<JsonMap>();
  if (!map) throw DuskNetException(std::string(kNotParsable) + LogExcerpt(responseString));
  const JsonValue* r = map->Find("r");
  const JsonList* results = r ? r->Get<JsonList>() : nullptr;
  if (!results) throw DuskNetException(std::string(kNoRootArray) + LogExcerpt(responseString));

  // Matching is by position alone. With three requests and two results the third keeps both fields
  // null, and HandleCallbacks skips it with a warning. An extra result is noticed only after the
  // earlier ones are attached, and then the whole batch is abandoned.
  for (size_t i = 0; i < results->size(); ++i) {
    if (i >= requests.size())
      throw DuskNetException(std::string(kTooManyResults) + LogExcerpt(responseString));
    const JsonValue& element = (*results)[i];
    const JsonMap* object = element.Get<JsonMap>();
    std::string name;
    if (object)
      if (const JsonValue* classname = object->Find("$classname"))
        if (const std::string* text = classname->Get<std::string>()) name = *text;
    std::shared_ptr<DuskNetResponse> result;
    if (object && !name.empty())
      result = std::dynamic_pointer_cast<DuskNetResponse>(DuskNetObjectCreator::CreateObject(name));
    // One check covers several cases: an element that is not an object, a missing, non-text or
    // empty $classname, a name that yields no object, and a class that is not a response.
    if (!result) {
      const std::string line =
          "[DuskNet] Server Error: " + LogExcerpt(name) + " is not a valid return type.";
      engine::Log::Error(line);
      throw DuskNetException(line);
    }
    result->Deserialise(*object);
    DuskNetRequest& request = *requests[i];
    // Errors arrive as ordinary result elements. Exactly one of the two fields is set, which is
    // how callbacks tell success from failure.
    if (auto error = std::dynamic_pointer_cast<DuskNetError>(result)) {
      request.dusknetError = error;
      request.dusknetResponse = nullptr;
      const std::string message = LogExcerpt(error->message.value_or(""));
      if (std::dynamic_pointer_cast<SessionAuthenticationError>(error)) {
        DuskNetEditorWarning("[DuskNet] SessionAuthenticationError message: " + message);
      } else {
        engine::Log::Warning("[DuskNet] Server DuskNetError message: " + message);
      }
    } else {
      request.dusknetError = nullptr;
      request.dusknetResponse = result;
    }
  }
}

void BasicDuskNetter::HandleHTTPError(const Transfer& transfer, const Batch& requests,
                                      const Options& options) {
  // With this option every request shares one error object, so each callback runs and sees the
  // network failure. Without it both fields stay null and HandleCallbacks calls nobody back for
  // this batch.
  if (options.networkErrorAsDuskNetError) {
    auto error = std::make_shared<DusknetNetworkAccessError>();
    error->message = transfer.Error();
    for (const auto& request : requests) {
      request->dusknetError = error;
      request->dusknetResponse = nullptr;
    }
  }
  // Registered callbacks take the place of the log line; the error is logged here only when there
  // are none.
  if (!httpErrorCallback.empty()) {
    for (const auto& callback : httpErrorCallback) callback(transfer);
  } else {
    engine::Log::Error("[DuskNet] Uncaught WWW Error: " + transfer.Error());
  }
}

void BasicDuskNetter::HandleCallbacks(const Batch& requests) {
  for (const auto& request : requests) {
    if (request->dusknetError || request->dusknetResponse) {
      if (request->dusknetRequestCompleteCallback)
        request->dusknetRequestCompleteCallback(*request);
      // The field is read again after the request's own callback, so a callback that clears
      // dusknetError keeps the default one from running.
      if (request->dusknetError && defaultDuskNetErrorCallback)
        defaultDuskNetErrorCallback(*request);
    } else {
      engine::Log::Warning(
          "[DuskNet] DuskNetResponse is empty and no DuskNetError generated. Skipping callback.");
    }
  }
}

void BasicDuskNetter::PopulateRequestHeaders(engine::HttpHeaders& headers, const Options& options) {
  headers.emplace_back("errormode", std::to_string(int(options.errorMode)));
  // A value that is not set leaves its header out altogether instead of sending it empty.
  if (ClientVersion) headers.emplace_back("clientversion", *ClientVersion);
  if (ClientPlatform) headers.emplace_back("clientplatform", *ClientPlatform);
  if (ClientBuildType) headers.emplace_back("clientbuildtype", *ClientBuildType);
}

// Passing an empty hook over a set one also logs the error; ClearOnResponseReceivedForRequests
// unsets it quietly.
void BasicDuskNetter::SetOnResponseReceivedForRequests(AllRequestResponsesDelegate hook) {
  if (m_OnResponseReceived)
    engine::Log::Error(
        "[DuskNet] OnResponseReceivedForRequests is being set, but it is not null! Replacing "
        "existing callback...");
  m_OnResponseReceived = std::move(hook);
}

void BasicDuskNetter::SetOnRequestsPreSend(AllRequestsPreSendDelegate hook) {
  if (m_OnPreSend)
    engine::Log::Error(
        "[DuskNet] OnRequestsPreSend is being set, but it is not null! Replacing existing "
        "callback...");
  m_OnPreSend = std::move(hook);
}

// Scrambling.

void EncryptedDuskNetter::SeedObfuscKeyGenerator() {
  const int64_t ticks = engine::Engine::Current().GetClock().LocalNowTicks();
  // Products and differences wrap in unsigned words, then read back as signed.
  const uint32_t low = uint32_t(uint64_t(ticks));
  const uint32_t high = uint32_t(uint64_t(ticks) >> 32);
  try {
    // For ticks 8589934595, which is 2 * 2^32 + 3, low is 3 and high is 2, so the four seeds are
    // 3, 2, 6 and 1.
    ObfuscKeyGenerator.ReSeed(
        {int32_t(low), int32_t(high), int32_t(low * high), int32_t(low - high)});
  } catch (const DuskNetRandom::SeedNotAcceptableException&) {
    // A clock at tick 0 gives no usable seed; the generator keeps its fixed start.
  }
}

void EncryptedDuskNetter::PopulateRequestHeaders(engine::HttpHeaders& headers,
                                                 const Options& options) {
  BasicDuskNetter::PopulateRequestHeaders(headers, options);
  // Moves on once per POST, even with encryption off. The header below and the body built
  // afterwards both use the state reached here.
  ObfuscKeyGenerator.Next();
  if (EncryptionEnabled) headers.emplace_back("obfusc", GetEncryptionKey());
}

// Called twice for an encrypted send, for the header and for the body. An override must give the
// same text both times. The leading "Z" makes Encrypt compress the body.
std::string EncryptedDuskNetter::GetEncryptionKey() {
  return "Z" + ObfuscKeyGenerator.ExportSeedHash();
}

std::vector<uint8_t> EncryptedDuskNetter::GenerateRequestBytes(const std::string& requestString) {
  std::vector<uint8_t> bytes = BasicDuskNetter::GenerateRequestBytes(requestString);
  if (!EncryptionEnabled) return bytes;
  return Encrypt(std::move(bytes), GetEncryptionKey(), CompressionMode::Compress);
}

void EncryptedDuskNetter::HandleResponses(const Transfer& transfer, const Batch& requests,
                                          const Options& options) {
  std::vector<uint8_t> bytes = transfer.Bytes();
  // The key comes from the reply's own header, whatever EncryptionEnabled says; a reply without
  // that header is read as plain text.
  if (const std::string* key = transfer.Header("OBFUSC"))
    bytes = Encrypt(std::move(bytes), *key, CompressionMode::Decompress);
  BasicDuskNetter::HandleResponses(std::string(bytes.begin(), bytes.end()), requests, options);
}

std::vector<uint8_t> EncryptedDuskNetter::Encrypt(std::vector<uint8_t> bytes, std::string_view key,
                                                  CompressionMode compressionMode) {
  const bool compressed = !key.empty() && key.front() == 'Z';
  // The "Z" is only a flag; the rest of the key seeds the generator, so both directions must strip
  // it.
  if (compressed) key.remove_prefix(1);
  DuskNetRandom generator;
  generator.ReSeed(key);
  if (compressionMode == CompressionMode::Compress && compressed) bytes = engine::Gzip(bytes);
  std::array<uint8_t, 4> block{};
  for (size_t i = 0; i < bytes.size(); ++i) {
    // A new block is drawn every four bytes: bytes 0 to 3 use the first, and byte 5 uses element 1
    // of the second. The same XOR scrambles and restores, so only the gzip step depends on the
    // direction. It comes before the XOR when sending and after it when reading.
    if (i % 4 == 0) block = generator.NextAsBytes();
    bytes[i] ^= block[i % 4];
  }
  if (compressionMode == CompressionMode::Decompress && compressed) {
    std::optional<std::vector<uint8_t>> inflated = engine::Gunzip(bytes, MAX_INFLATED_BYTES);
    // On the reply path this throw lands in CompleteBatch, which reports the batch as abandoned.
    if (!inflated)
      throw DuskNetException(
          "[DuskNet] A scrambled reply does not inflate to at most 16 MiB of gzip data.");
    bytes = std::move(*inflated);
  }
  return bytes;
}

// The session headers.

std::shared_ptr<AuthenticatedDuskNetter> AuthenticatedDuskNetter::Create(
    std::vector<std::string> nodes, const std::optional<Options>& defaults) {
  // The constructor is private, out of reach of make_shared. Ownership must exist before Construct
  // takes its weak reference.
  std::shared_ptr<AuthenticatedDuskNetter> netter(new AuthenticatedDuskNetter());
  netter->Construct(std::move(nodes));
  netter->m_Monitor = ConnectivityMonitor::Make(*netter);
  // Construct resets the default options, so the caller's are applied after it.
  if (defaults) netter->defaultOptions(*defaults);
  netter->SeedObfuscKeyGenerator();
  return netter;
}

void AuthenticatedDuskNetter::PopulateRequestHeaders(engine::HttpHeaders& headers,
                                                     const Options& options) {
  EncryptedDuskNetter::PopulateRequestHeaders(headers, options);
  // The session is read when the headers are built, after any pre-send hook, so a batch held by
  // the hook goes out with the session of that later moment. Without a session both headers are
  // left out.
  if (Session) {
    headers.emplace_back("sessionid", Session->SessionId.value_or(""));
    headers.emplace_back("sessionhandler", Session->SessionHandler.value_or(""));
  }
}
