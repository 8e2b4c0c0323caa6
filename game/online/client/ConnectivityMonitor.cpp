/*
 * Watches whether the back end answers and renews the session of an authenticated netter. Build
 * hooks a monitor and its link into the netter; Update then sends heartbeats, whose answers set
 * the node list, the clock and the online state, and ends sign-ins that got stuck. When a response
 * carries a session error, the link holds the affected requests, the monitor signs in, and on
 * success they are sent again while other outgoing batches wait in the link's queue. The primary
 * link, the factory and the allowed hosts are shared by all monitors until an engine reset.
 */
#include "game/online/client/ConnectivityMonitor.h"

#include <cmath>

#include "engine/core/Ascii.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Http.h"
#include "game/online/client/AnonymousIdentifierManager.h"
#include "game/online/client/DuskNetTime.h"
#include "game/online/client/ServiceMessages.h"
#include "game/online/dusknet/BasicDuskNetter.h"
#include "game/online/dusknet/DuskNetterManager.h"

using DuskNetClient::Gorble::LoadBalancing::GetServerList;
using DuskNetClient::Gorble::LoadBalancing::GetServerListResponse;
using DuskNetClient::Session::Simple::SimpleSignIn;
using DuskNetClient::Session::Simple::SimpleSignInResponse;
using NetterLink = ConnectivityMonitor::DuskNetterLink;

namespace {

constexpr std::string_view kSignInFailed =
    "[Connectivity] OnSessionRequiresReauthentication handler was unable to restore session "
    "validity.";

struct MonitorState {
  // The first link built takes this place and keeps it until its monitor is destroyed, SetPrimary
  // replaces it or the engine resets.
  std::shared_ptr<NetterLink> primary;
  ConnectivityMonitor::Factory factory;
  std::vector<std::string> allowedHosts;
};

MonitorState& State() {
  static MonitorState state;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { state = MonitorState(); });
    return true;
  }();
  (void)registered;
  return state;
}

float RealTime() {
  return engine::Time::RealtimeSinceStartup();
}

// [http://|https://]host[:port], host a name of letters, digits, "." and "-", or a bracketed
// IPv6 literal; nothing else.
struct NodeAddress {
  // Empty when the text names no scheme, otherwise in lower case whatever the input used.
  std::string scheme;
  std::string host;
  std::string rest;  // ":port" or empty
};

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

bool IsHexOrColon(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
         c == '.';
}

std::optional<NodeAddress> ParseNode(std::string_view text) {
  NodeAddress address;
  for (std::string_view scheme : {std::string_view("https://"), std::string_view("http://")}) {
    if (engine::StartsWithIgnoringAsciiCase(text, scheme)) {
      address.scheme = std::string(scheme);
      text.remove_prefix(scheme.size());
      break;
    }
  }
  if (text.empty()) return std::nullopt;
  size_t end = 0;
  if (text.front() == '[') {
    end = text.find(']');
    // "[::]" has its bracket at index 3 and is the shortest literal accepted.
    if (end == std::string_view::npos || end < 3) return std::nullopt;
    bool colon = false;
    for (size_t i = 1; i < end; ++i) {
      if (!IsHexOrColon(text[i])) return std::nullopt;
      colon = colon || text[i] == ':';
    }
    if (!colon) return std::nullopt;
    // Steps past the bracket, so the host keeps both brackets and compares equal only to another
    // bracketed host.
    ++end;
  } else {
    while (end < text.size() && IsNameChar(text[end])) ++end;
    if (end == 0) return std::nullopt;
  }
  address.host = std::string(text.substr(0, end));
  text.remove_prefix(end);
  if (!text.empty()) {
    // The size counts the colon, so at most five digits follow and the sum below stays within
    // 99999, far from overflowing.
    if (text.front() != ':' || text.size() < 2 || text.size() > 6) return std::nullopt;
    int port = 0;
    for (char c : text.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      port = port * 10 + (c - '0');
    }
    // Refuses ":0" and ":65536". The port is kept as written, so ":0080" passes as 80 but stays
    // ":0080".
    if (port < 1 || port > 65535) return std::nullopt;
    address.rest = std::string(text);
  }
  return address;
}

// Compares whole addresses, not hosts: "A.b" is a duplicate of "a.b", but "a.b:81" is a further
// node. The first spelling stays, in its place.
void SafelyAddEndpoint(std::vector<std::string>& nodes, const std::string& address) {
  for (const std::string& node : nodes)
    if (engine::EqualsIgnoringAsciiCase(node, address)) return;
  nodes.push_back(address);
}

// An unset or empty value fails, as does one longer than 1024 characters.
bool ValidSessionValue(const std::optional<std::string>& value) {
  return value && AnonymousIdentifierManager::IsVisibleAscii(*value, 1024);
}

}  // namespace

// ---- Making ----

std::shared_ptr<ConnectivityMonitor> ConnectivityMonitor::Make(AuthenticatedDuskNetter& netter) {
  // A factory's monitor is returned as it comes; Build is not called on it here.
  if (State().factory) return State().factory(netter);
  auto monitor = std::make_shared<ConnectivityMonitor>();
  // Build takes a weak pointer to the monitor, so it must run after make_shared has given the
  // monitor its owner.
  monitor->Build(netter, POLLING_INTERVAL_SECONDS);
  return monitor;
}

void ConnectivityMonitor::SetFactory(Factory factory) {
  State().factory = std::move(factory);
}

std::shared_ptr<NetterLink> ConnectivityMonitor::Primary() {
  // The manager is asked for its side effect only, as the result is dropped. The primary is read
  // again afterwards and may still be null.
  if (!State().primary) DuskNetterManager::Instance();
  return State().primary;
}

void ConnectivityMonitor::SetPrimary(std::shared_ptr<NetterLink> link) {
  State().primary = std::move(link);
}

// Hands out the shared list itself, so callers edit it in place. While it is empty, RefreshNodes
// allows the hosts of the seeds instead.
std::vector<std::string>& ConnectivityMonitor::AllowedNodeHosts() {
  return State().allowedHosts;
}

void ConnectivityMonitor::Build(AuthenticatedDuskNetter& netter,
                                int32_t lPollingIntervalInSeconds) {
  PollingIntervalInSeconds = lPollingIntervalInSeconds;
  auto shared = std::static_pointer_cast<AuthenticatedDuskNetter>(netter.shared_from_this());
  // The netter keeps the handlers set below, so they capture weak pointers; strong ones would let
  // the netter keep the monitor and link alive. Once the link is gone, batches pass through
  // unchanged.
  std::weak_ptr<ConnectivityMonitor> weakSelf = weak_from_this();
  _linkedDuskNetter = std::make_shared<NetterLink>(shared, weakSelf);
  std::weak_ptr<NetterLink> weakLink = _linkedDuskNetter;
  netter.SetOnResponseReceivedForRequests(
      [weakLink](const Batch& requests, HandleCallbacksDelegate next) {
        if (auto link = weakLink.lock())
          link->OnResponseCallback(requests, std::move(next));
        else
          next(requests);
      });
  netter.SetOnRequestsPreSend([weakLink](const Batch& requests, HandleCallbacksDelegate next) {
    if (auto link = weakLink.lock())
      link->OnRequestPreSendCallback(requests, std::move(next));
    else
      next(requests);
  });
  netter.OnBatchAbandoned = [weakSelf](const Batch& requests) {
    if (auto self = weakSelf.lock()) self->OnBatchAbandoned(requests);
  };
  // Takes the netter's present addresses as the seeds, so the netter must have its addresses
  // before Build runs.
  _linkedDuskNetter->EnableGorble();
  _linkedDuskNetter->OnSessionRequiresReauthentication.Subscribe(
      [weakSelf](std::shared_ptr<AuthenticatedDuskNetter>, SessionReauthenticationComplete done) {
        auto self = weakSelf.lock();
        if (!self) return;
        // The absence of an error is enough to mean success, because OnSignInComplete turns an
        // answer without a valid session into an error first.
        self->RefreshSession([done](DuskNetRequest& request) { done(!request.dusknetError); });
      });
  engine::Log::Error("PRIMARY CHECK");
  // Only a link that finds the place free becomes primary, and it starts offline until a heartbeat
  // is answered. A later link keeps the state it was made with.
  if (!State().primary) {
    State().primary = _linkedDuskNetter;
    engine::Log::Error("SET PRIMARY NODE TO OFFLINE MODE");
    _linkedDuskNetter->SetToOfflineMode();
  }
}

void ConnectivityMonitor::Destroy() {
  // A monitor whose link is not the primary must leave the other monitor's link in place.
  if (_linkedDuskNetter && State().primary == _linkedDuskNetter) State().primary.reset();
}

// ---- Heartbeat ----

void ConnectivityMonitor::Update() {
  std::shared_ptr<NetterLink> link = _linkedDuskNetter;
  if (!link) return;
  const float now = RealTime();
  // Sign-ins that can no longer end by themselves: none was sent, its task was dropped, or it
  // ran past the limit.
  const std::vector<std::shared_ptr<SignIn>> signIns = m_SignIns;
  // Walks a copy, because FailSignIn erases from m_SignIns and its completion may start another
  // sign-in.
  for (const auto& signIn : signIns) {
    // Tested first, since an unsent sign-in has no request either and would otherwise be reported
    // as dropped.
    if (!signIn->sent)
      FailSignIn(signIn, "No identifier could be made; no sign-in was sent.");
    else if (signIn->request.expired())
      FailSignIn(signIn, "The sign-in was dropped before it was sent.");
    else if (now - signIn->sentAt > SIGN_IN_TIME_LIMIT_SECONDS)
      FailSignIn(signIn, "The sign-in did not end in time.");
  }
  // Zero asks for a poll at once. Poll times are held rounded down: with an interval of 30, a poll
  // at 120.7 is kept as 120 and the next is due just after 150.
  if (link->LastPollTime == 0 || now - link->LastPollTime > float(PollingIntervalInSeconds)) {
    if (link->SupportsGorble() &&
        engine::Engine::Current().Service<engine::HttpClient>().AllowedHosts().empty())
      p_OfflineHeartbeat(*link);
    else
      PollDuskNetter(link);
  }
}

// With every host refused (the offline mode) a heartbeat could only fail as a network failure
// does: it ends so at once, without a request. A link that is down already stays down without a
// word, so an offline game's heartbeat neither allocates nor writes to the log.
void ConnectivityMonitor::p_OfflineHeartbeat(NetterLink& link) {
  const float whole = std::floor(RealTime());
  // In the first second the rounded time is 0, which would mean "poll at once" and start a
  // heartbeat every frame, so 0.1 is kept instead.
  link.LastPollTime = whole == 0 ? 0.1f : whole;
  if (std::shared_ptr<AuthenticatedDuskNetter> netter = link.DuskNetter())
    if (netter->endPointUrls != link.InitialSeeds) netter->endPointUrls = link.InitialSeeds;
  if (link._CurrentlyOnline != NetterLink::LinkState::Offline) link.SetToOfflineMode();
}

// HasInternetCallback runs after the heartbeat's answer has been handled, so it sees the updated
// link. It is not called when the method returns early.
void ConnectivityMonitor::PollDuskNetter(std::shared_ptr<NetterLink> link,
                                         std::function<void()> HasInternetCallback) {
  if (!link) return;
  const float whole = std::floor(RealTime());
  // Set before the checks below, so a link that is skipped is also not tried again until the
  // interval has passed.
  link->LastPollTime = whole == 0 ? 0.1f : whole;
  if (!link->SupportsGorble()) {
    engine::Log::Warning(
        "[Connectivity] Non-gorble clusters are not currently supported - skipping DuskNetter");
    return;
  }
  std::shared_ptr<AuthenticatedDuskNetter> netter = link->DuskNetter();
  if (!netter) return;
  auto request = std::make_shared<GetServerList>();
  // Asks for network failures to be reported as errors, which OnHeartbeat needs to take the link
  // offline.
  netter->Send(request, DuskNetter::ReportNetworkErrors());
  std::shared_ptr<ConnectivityMonitor> self = shared_from_this();
  std::weak_ptr<DuskNetRequest> weakRequest = request;
  // Attached after Send, so this relies on Send returning before the request completes. The
  // captured monitor and link stay alive until the request lets go of its callback.
  request->dusknetRequestCompleteCallback = [self, link, weakRequest,
                                             HasInternetCallback](DuskNetRequest& answer) {
    self->OnHeartbeat(link, answer);
    if (HasInternetCallback) HasInternetCallback();
  };
}

void ConnectivityMonitor::CheckForInternetConnectionInstantly(
    std::function<void(bool)> hasInternetCallback) {
  std::shared_ptr<NetterLink> link = Primary();
  if (!link || !link->Monitor()) {
    if (hasInternetCallback) hasInternetCallback(false);
    return;
  }
  // Reports the link's state after the answer, not the answer itself: an unknown error leaves the
  // state alone, so the last known one is given.
  link->Monitor()->PollDuskNetter(link, [link, hasInternetCallback] {
    if (hasInternetCallback) hasInternetCallback(link->CurrentlyOnline());
  });
}

void ConnectivityMonitor::OnHeartbeat(const std::shared_ptr<NetterLink>& link,
                                      DuskNetRequest& request) {
  std::shared_ptr<AuthenticatedDuskNetter> netter = link->DuskNetter();
  if (!request.dusknetError) {
    auto answer = std::dynamic_pointer_cast<GetServerListResponse>(request.dusknetResponse);
    if (!answer) {
      engine::Log::Error(
          "[Connectivity] An unknown connection error has occurred while updating the load "
          "balancing list.");
      return;
    }
    // The nodes and the clock are updated before the link goes online, so listeners of the
    // connection event already find both in place.
    if (netter) RefreshNodes(*netter, *link, answer->serverList);
    DuskNetTime::SynchroniseWithServerTime(answer->dateTime);
    link->SetToOnlineMode();
  } else if (dynamic_cast<DusknetNetworkAccessError*>(request.dusknetError.get())) {
    // Nodes learned from an earlier list are given up, and the next heartbeat starts from the
    // seeds again.
    if (netter) netter->endPointUrls = link->InitialSeeds;
    link->SetToOfflineMode();
  } else if (dynamic_cast<SessionAuthenticationError*>(request.dusknetError.get())) {
    engine::Log::Info(
        "[Connectivity] Session error during heartbeat - session must have expired, and will "
        "now be submitted for refreshing.");
    // A copy that carries the same callback, since only the reference is at hand here.
    auto again = std::make_shared<GetServerList>();
    again->dusknetRequestCompleteCallback = request.dusknetRequestCompleteCallback;
    ResolveSessionErrors(link, {again});
  } else {
    engine::Log::Error(
        "[Connectivity] An unknown connection error has occurred while updating the load "
        "balancing list.");
  }
}

void ConnectivityMonitor::RefreshNodes(
    AuthenticatedDuskNetter& netter, const NetterLink& link,
    const std::optional<std::vector<std::optional<std::string>>>& listed) {
  std::vector<std::string> nodes = link.InitialSeeds;
  std::vector<std::string> allowed = AllowedNodeHosts();
  bool allHttps = !link.InitialSeeds.empty();
  for (const std::string& seed : link.InitialSeeds) {
    std::optional<NodeAddress> parsed = ParseNode(seed);
    if (!parsed || parsed->scheme != "https://") allHttps = false;
    // Only the host is compared, so a listed node may use another port than the seed.
    if (parsed && AllowedNodeHosts().empty()) allowed.push_back(parsed->host);
  }
  int refused = 0;
  if (listed) {
    for (size_t i = 0; i < listed->size(); ++i) {
      const std::optional<std::string>& entry = (*listed)[i];
      // Entries beyond the limit are not parsed but still count as refused, so the warning gives
      // their number too.
      if (i >= MAX_LISTED_NODES || !entry) {
        ++refused;
        continue;
      }
      std::optional<NodeAddress> parsed = ParseNode(*entry);
      bool ok = parsed.has_value();
      if (ok) {
        ok = false;
        for (const std::string& host : allowed)
          if (engine::EqualsIgnoringAsciiCase(host, parsed->host)) ok = true;
      }
      if (ok && allHttps) {
        // Plain HTTP is never mixed into a cluster whose seeds are all secure.
        if (parsed->scheme == "http://") ok = false;
        if (parsed->scheme.empty()) parsed->scheme = "https://";
      }
      if (!ok) {
        ++refused;
        continue;
      }
      // Kept as listed, but for the secure scheme added to a scheme-less address.
      const std::string address =
          (allHttps && !engine::StartsWithIgnoringAsciiCase(*entry, "https://") ? "https://" : "") +
          *entry;
      SafelyAddEndpoint(nodes, address);
    }
  }
  if (refused > 0)
    engine::Log::Warning("[Connectivity] " + std::to_string(refused) +
                         " entries of the server list were not taken as node addresses.");
  netter.endPointUrls = std::move(nodes);
}

// ---- Sessions ----

bool ConnectivityMonitor::ResolveSessionErrors(std::shared_ptr<NetterLink> link,
                                               const Batch& requests) {
  std::shared_ptr<AuthenticatedDuskNetter> netter = link ? link->DuskNetter() : nullptr;
  if (!netter) {
    engine::Log::Error(
        "[Connectivity] ResolveSessionErrors called on DuskNetter which is not of type "
        "AuthenticatedDuskNetter.");
    return false;
  }
  // The refused session is dropped first, even if nobody listens who could renew it.
  netter->Session = nullptr;
  if (!link->HasSessionRequiresReauthenticationEventListener()) {
    engine::Log::Warning("[Connectivity] OnSessionRequiresReauthentication has no listeners.");
    return false;
  }
  // A value here means a renewal is already running. Later failures join its batch instead of
  // starting a second sign-in.
  if (m_RequestsToBeSentAfterSessionResolution) {
    m_RequestsToBeSentAfterSessionResolution->insert(
        m_RequestsToBeSentAfterSessionResolution->end(), requests.begin(), requests.end());
    return true;
  }
  // Must be set before the event fires, because a listener may complete at once and the completion
  // below dereferences it.
  m_RequestsToBeSentAfterSessionResolution = requests;
  std::shared_ptr<ConnectivityMonitor> self = shared_from_this();
  link->FireOnSessionRequiresReauthentication(netter, [self, link](bool success) {
    // Emptied before the resend, so a new session error opens a new round instead of joining this
    // finished one.
    Batch held = std::move(*self->m_RequestsToBeSentAfterSessionResolution);
    self->m_RequestsToBeSentAfterSessionResolution.reset();
    if (success) {
      // Marked before sending: if such a request meets a session error again, OnResponseCallback
      // passes the error on instead of holding it once more, which prevents an endless loop of
      // sign-ins.
      for (const auto& request : held) link->m_Resent.push_back(request);
      // Queued behind the requests that waited, since the wait is still on.
      if (std::shared_ptr<AuthenticatedDuskNetter> netter = link->DuskNetter())
        netter->Send(held, DuskNetter::Options());
    } else {
      engine::Log::Error(kSignInFailed);
      link->SetToOfflineMode();
    }
  });
  return true;
}

void ConnectivityMonitor::RefreshSession(std::function<void(DuskNetRequest&)> OnComplete) {
  std::shared_ptr<AuthenticatedDuskNetter> netter =
      _linkedDuskNetter ? _linkedDuskNetter->DuskNetter() : nullptr;
  if (!netter) return;
  auto signIn = std::make_shared<SignIn>();
  signIn->complete = std::move(OnComplete);
  signIn->sentAt = RealTime();
  // Listed before anything is sent, so that an answer, an abandoned batch or a check in Update can
  // each end it. Whichever comes first removes it, and the completion runs once.
  m_SignIns.push_back(signIn);
  const std::string identifier = AnonymousIdentifierManager::AnonymousIdentifier();
  // Without an identifier nothing is sent; the next frame ends the sign-in as a failure.
  if (identifier.empty()) return;
  auto request = std::make_shared<SimpleSignIn>(identifier);
  // Read after the identifier, because that read may just have made a new provisional one.
  request->IsFirstUseOfIdentifier = AnonymousIdentifierManager::AnonymousIdentifierIsProvisional();
  // Held weakly, so Update can tell from the expired pointer that the request was dropped.
  signIn->request = request;
  signIn->sent = true;
  // Network errors always answer, so the sign-in always ends.
  DuskNetter::Options options = netter->defaultOptions();
  options.networkErrorAsDuskNetError = true;
  netter->Send(request, options);
  std::shared_ptr<ConnectivityMonitor> self = shared_from_this();
  std::weak_ptr<SignIn> weakSignIn = signIn;
  request->dusknetRequestCompleteCallback = [self, weakSignIn](DuskNetRequest& answer) {
    if (std::shared_ptr<SignIn> s = weakSignIn.lock()) self->OnSignInComplete(s, answer);
  };
}

void ConnectivityMonitor::OnSignInComplete(const std::shared_ptr<SignIn>& signIn,
                                           DuskNetRequest& request) {
  auto it = std::find(m_SignIns.begin(), m_SignIns.end(), signIn);
  // Already ended by FailSignIn, for example after the time limit; a late answer then changes
  // neither identifier nor session.
  if (it == m_SignIns.end()) return;
  m_SignIns.erase(it);
  bool valid = false;
  if (!request.dusknetError) {
    auto answer = std::dynamic_pointer_cast<SimpleSignInResponse>(request.dusknetResponse);
    const bool identifierOk =
        answer && (!answer->NewIdentifier || answer->NewIdentifier->empty() ||
                   AnonymousIdentifierManager::IsVisibleAscii(
                       *answer->NewIdentifier, AnonymousIdentifierManager::MAX_IDENTIFIER_CHARS));
    // Everything is checked before anything is stored, so an answer with a good identifier but a
    // bad session leaves both as they were. An empty new identifier counts as none.
    if (answer && identifierOk && ValidSessionValue(answer->SessionId) &&
        ValidSessionValue(answer->SessionHandler)) {
      // A new identifier is stored as confirmed, which also clears the provisional mark, so only
      // an answer without one needs the separate confirmation.
      if (answer->NewIdentifier && !answer->NewIdentifier->empty()) {
        AnonymousIdentifierManager::OnNewIdentifierProvidedByServer(*answer->NewIdentifier);
      } else if (AnonymousIdentifierManager::AnonymousIdentifierIsProvisional()) {
        AnonymousIdentifierManager::ConfirmProvisionalIdentifier();
      }
      // The answer object itself becomes the session. It is set before the completion runs, since
      // that may send the held requests.
      if (_linkedDuskNetter)
        if (std::shared_ptr<AuthenticatedDuskNetter> netter = _linkedDuskNetter->DuskNetter())
          netter->Session = answer;
      valid = true;
    }
  }
  // Puts an unusable answer into the form of a failed request, so completions need to look only at
  // the error.
  if (!valid && !request.dusknetError) {
    auto error = std::make_shared<DuskNetError>();
    error->message = "The sign-in answer holds no valid session.";
    request.dusknetError = error;
    request.dusknetResponse = nullptr;
  }
  if (signIn->complete) signIn->complete(request);
}

void ConnectivityMonitor::FailSignIn(const std::shared_ptr<SignIn>& signIn,
                                     const std::string& why) {
  auto it = std::find(m_SignIns.begin(), m_SignIns.end(), signIn);
  if (it == m_SignIns.end()) return;
  // Removed before the completion runs, so neither a late answer nor a call from inside the
  // completion can end it twice.
  m_SignIns.erase(it);
  std::shared_ptr<DuskNetRequest> request = signIn->request.lock();
  // The completion takes a reference, so an unsent request carries the error when there is no
  // original left.
  if (!request) request = std::make_shared<SimpleSignIn>();
  auto error = std::make_shared<DuskNetError>();
  error->message = why;
  request->dusknetError = error;
  request->dusknetResponse = nullptr;
  if (signIn->complete) signIn->complete(*request);
}

// Ends sign-ins whose batch came back without a usable reply, without waiting for the time limit.
// It walks a copy for the same reason as Update.
void ConnectivityMonitor::OnBatchAbandoned(const Batch& requests) {
  const std::vector<std::shared_ptr<SignIn>> signIns = m_SignIns;
  for (const auto& signIn : signIns)
    for (const auto& request : requests)
      if (signIn->request.lock() == request)
        FailSignIn(signIn, "The sign-in's reply could not be read.");
}

// ---- NetterLink ----

NetterLink::DuskNetterLink(std::weak_ptr<AuthenticatedDuskNetter> netter,
                           std::weak_ptr<ConnectivityMonitor> monitor)
    : m_DuskNetter(std::move(netter)), m_Monitor(std::move(monitor)) {}

NetterLink& NetterLink::EnableGorble() {
  _SupportsGorble = true;
  // These seeds are what the node list falls back to offline and what each refresh starts from.
  if (std::shared_ptr<AuthenticatedDuskNetter> netter = DuskNetter())
    InitialSeeds = netter->endPointUrls;
  return *this;
}

void NetterLink::SetToOnlineMode() {
  if (_CurrentlyOnline == LinkState::Online) return;
  engine::Log::Info("[Connectivity] Connection has come up.");
  // Changed before the event, because listeners such as the indicator read the state back from the
  // link.
  _CurrentlyOnline = LinkState::Online;
  if (!OnConnectionUp.HasSubscribers()) {
    engine::Log::Warning("[Connectivity] OnConnectionUp has no listeners.");
    return;
  }
  OnConnectionUp.Invoke(DuskNetter());
}

void NetterLink::SetToOfflineMode() {
  // Only the change fires the event; a repeated failure is logged and goes no further.
  if (_CurrentlyOnline == LinkState::Offline) {
    engine::Log::Info("[Connectivity] Connection is still down.");
    return;
  }
  engine::Log::Info("[Connectivity] Connection has gone down.");
  _CurrentlyOnline = LinkState::Offline;
  if (!OnConnectionDown.HasSubscribers()) {
    engine::Log::Warning("[Connectivity] OnConnectionDown has no listeners.");
    return;
  }
  OnConnectionDown.Invoke(DuskNetter());
}

void NetterLink::OnRequestPreSendCallback(const Batch& requests,
                                          HandleCallbacksDelegate continueProcessing) {
  if (!_waitingForSession) {
    continueProcessing(requests);
    return;
  }
  // Made with the first batch that has to wait. Batches are appended and later released in the
  // order they came.
  if (!_sessionPendingQueue) _sessionPendingQueue.emplace();
  _sessionPendingQueue->push_back([requests, continueProcessing = std::move(continueProcessing)] {
    continueProcessing(requests);
  });
}

bool NetterLink::TakeResent(const DuskNetRequest& request) {
  for (auto it = m_Resent.begin(); it != m_Resent.end(); ++it) {
    if (it->lock().get() == &request) {
      // The mark serves for one response. If the same request is sent again later, a session error
      // is handled in the usual way.
      m_Resent.erase(it);
      return true;
    }
  }
  // Reached only without a match; clears marks of requests that went away before their response
  // came.
  std::erase_if(m_Resent, [](const std::weak_ptr<DuskNetRequest>& w) { return w.expired(); });
  return false;
}

void NetterLink::OnResponseCallback(const Batch& requests,
                                    HandleCallbacksDelegate continueProcessing) {
  std::shared_ptr<NetterLink> self = shared_from_this();
  Batch remaining;
  Batch held;
  Batch emptySignIns;
  bool hold = false;
  bool empty = false;
  for (const auto& request : requests) {
    const bool signIn = dynamic_cast<const SimpleSignIn*>(request.get()) != nullptr;
    const bool resent = TakeResent(*request);
    const bool none = !request->dusknetError && !request->dusknetResponse;
    if (none) empty = true;
    if (none && signIn) emptySignIns.push_back(request);
    // From the first session error on, later ordinary requests of the batch are held too, even
    // answered ones, so they go out again in order. For A answered, B with a session error, C
    // answered and a sign-in, B and C are held while A and the sign-in continue.
    if (!signIn && !resent &&
        (hold || dynamic_cast<const SessionAuthenticationError*>(request->dusknetError.get()))) {
      held.push_back(request);
      hold = true;
    } else {
      remaining.push_back(request);
    }
  }
  if (empty) {
    SetToOfflineMode();
    // Makes the next Update poll at once instead of waiting out the interval.
    LastPollTime = 0;
  }
  std::shared_ptr<ConnectivityMonitor> monitor = Monitor();
  // A sign-in without a result would never be called back.
  if (monitor && !emptySignIns.empty()) monitor->OnBatchAbandoned(emptySignIns);
  // Comes before the other callbacks, so that requests they send wait for the renewal that has
  // just begun.
  if (!held.empty() && monitor) monitor->ResolveSessionErrors(self, held);
  if (!remaining.empty()) continueProcessing(remaining);
}

void NetterLink::ProcessSessionPendingQueue() {
  _waitingForSession = false;
  std::optional<std::vector<std::function<void()>>> queue;
  // The flag is lowered and the queue taken out first, so a batch that has to wait again during
  // the loop goes into a new queue, not the one being walked.
  queue.swap(_sessionPendingQueue);
  if (!queue) return;
  for (const auto& send : *queue) send();
}

void NetterLink::FireOnSessionRequiresReauthentication(
    std::shared_ptr<AuthenticatedDuskNetter> duskNetter,
    SessionReauthenticationComplete sessionReauthenticationComplete) {
  // Shared, because the wrapped completion is copied and every copy must see that one has already
  // run.
  auto done = std::make_shared<bool>(false);
  std::shared_ptr<NetterLink> self = shared_from_this();
  SessionReauthenticationComplete wrapped = [self, done,
                                             sessionReauthenticationComplete](bool success) {
    // A late second completion is ignored.
    if (*done) return;
    *done = true;
    if (sessionReauthenticationComplete) sessionReauthenticationComplete(success);
    // Runs after a failure as well, since otherwise the waiting batches would never leave the
    // queue.
    self->ProcessSessionPendingQueue();
  };
  OnSessionRequiresReauthentication.Invoke(std::move(duskNetter), wrapped);
  // Raised after the listeners have run, so a batch that reaches the pre-send hook meanwhile, such
  // as their sign-in, is not held. If one of them has already completed, raising it would hold
  // batches with no completion left to release them.
  if (!*done) _waitingForSession = true;
}

// ---- Indicator ----

ConnectivityMonitor::IndicatorController::IndicatorController(
    std::shared_ptr<NetterLink> duskNetterLink)
    : _DuskNetterLink(std::move(duskNetterLink)) {
  if (!_DuskNetterLink) return;
  // The subscriptions may outlive the controller, whose address they capture. The expired token
  // tells them not to touch it.
  std::weak_ptr<bool> alive = m_Alive;
  auto changed = [this, alive](std::shared_ptr<::DuskNetter> netter) {
    if (!alive.expired()) OnConnectionChanged(std::move(netter));
  };
  _DuskNetterLink->OnConnectionDown.Subscribe(changed);
  _DuskNetterLink->OnConnectionUp.Subscribe(changed);
}

void ConnectivityMonitor::IndicatorController::IsInsideDisplayableZone(bool value) {
  _IsInsideDisplayableZone = value;
  StatusChangeOccured();
}

void ConnectivityMonitor::IndicatorController::OnConnectionChanged(std::shared_ptr<::DuskNetter>) {
  StatusChangeOccured();
}

void ConnectivityMonitor::IndicatorController::StatusChangeOccured() {
  // A missing link counts as not online, so the indicator then shows whenever it is inside the
  // zone. The event fires on each call, even if the result is the same as before.
  const bool online = _DuskNetterLink && _DuskNetterLink->CurrentlyOnline();
  OnDisplayStatusChange.Invoke(_IsInsideDisplayableZone && !online);
}
