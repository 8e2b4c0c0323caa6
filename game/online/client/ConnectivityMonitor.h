#pragma once
// Whether the back end answers, one link per netter. Every netter owns a monitor, the monitor a
// link. The monitor sends a heartbeat (the load balancer's server list) on the first frame and
// whenever more than 30 s of real time have passed; the answer refreshes the netter's nodes,
// synchronises DuskNetTime and brings the link up, a network failure takes it down. While the
// engine's HTTP client refuses every host (the offline mode) a heartbeat ends as a network
// failure at once, with no request made. The link is
// also the netter's pre-send and response hook: when a reply says the session is missing, it
// holds the affected requests, signs in again with the anonymous identifier and sends them
// again, while requests made during the sign-in wait. The first link made is the primary link.
//
//   if (auto link = ConnectivityMonitor::Primary())
//     link->OnConnectionUp.Subscribe([](std::shared_ptr<DuskNetter> n) { ... }, owner);
//
// Everything here runs on the main thread; completions hold shared ownership of the link and
// the monitor they use.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/online/client/DuskNetter.h"

class AuthenticatedDuskNetter;

class ConnectivityMonitor : public std::enable_shared_from_this<ConnectivityMonitor> {
 public:
  static constexpr int32_t POLLING_INTERVAL_SECONDS = 30;
  // A sign-in that has not ended after this much real time ends as a failure, so the wait for
  // a session always ends.
  static constexpr float SIGN_IN_TIME_LIMIT_SECONDS = 120;
  // At most this many node addresses are taken from one heartbeat answer.
  static constexpr size_t MAX_LISTED_NODES = 32;

  using Batch = std::vector<std::shared_ptr<DuskNetRequest>>;
  using HandleCallbacksDelegate = std::function<void(const Batch&)>;
  using ConnectivityStatusChangeDelegate = std::function<void(std::shared_ptr<DuskNetter>)>;
  using SessionReauthenticationComplete = std::function<void(bool)>;
  using LinkEvent = engine::Event<std::shared_ptr<DuskNetter>>;
  using Factory = std::function<std::shared_ptr<ConnectivityMonitor>(AuthenticatedDuskNetter&)>;

  class DuskNetterLink : public std::enable_shared_from_this<DuskNetterLink> {
   public:
    enum class LinkState { Unknown, Online, Offline };

    // A link of no netter (tests' stand-ins derive from it).
    DuskNetterLink() = default;
    DuskNetterLink(std::weak_ptr<AuthenticatedDuskNetter> netter,
                   std::weak_ptr<ConnectivityMonitor> monitor);
    virtual ~DuskNetterLink() = default;

    virtual bool CurrentlyOnline() const { return _CurrentlyOnline == LinkState::Online; }
    bool SupportsGorble() const { return _SupportsGorble; }
    DuskNetterLink& EnableGorble();

    std::shared_ptr<AuthenticatedDuskNetter> DuskNetter() const { return m_DuskNetter.lock(); }
    std::shared_ptr<ConnectivityMonitor> Monitor() const { return m_Monitor.lock(); }

    void SetToOnlineMode();
    void SetToOfflineMode();

    void OnRequestPreSendCallback(const Batch& requests,
                                  HandleCallbacksDelegate continueProcessing);
    void OnResponseCallback(const Batch& requests, HandleCallbacksDelegate continueProcessing);
    void ProcessSessionPendingQueue();
    bool HasSessionRequiresReauthenticationEventListener() const {
      return OnSessionRequiresReauthentication.HasSubscribers();
    }
    void FireOnSessionRequiresReauthentication(
        std::shared_ptr<AuthenticatedDuskNetter> duskNetter,
        SessionReauthenticationComplete sessionReauthenticationComplete);
    bool WaitingForSession() const { return _waitingForSession; }

    LinkEvent OnConnectionUp;
    LinkEvent OnConnectionDown;
    engine::Event<std::shared_ptr<AuthenticatedDuskNetter>, SessionReauthenticationComplete>
        OnSessionRequiresReauthentication;

    // Real time since start-up, in whole seconds, of the last heartbeat; 0 means never.
    float LastPollTime = 0;
    std::vector<std::string> InitialSeeds;
    LinkState _CurrentlyOnline = LinkState::Unknown;

   private:
    friend class ConnectivityMonitor;
    // Requests sent again after a sign-in; they are not held a second time.
    bool TakeResent(const DuskNetRequest& request);

    std::weak_ptr<AuthenticatedDuskNetter> m_DuskNetter;
    std::weak_ptr<ConnectivityMonitor> m_Monitor;
    bool _SupportsGorble = false;
    std::optional<std::vector<std::function<void()>>> _sessionPendingQueue;
    bool _waitingForSession = false;
    std::vector<std::weak_ptr<DuskNetRequest>> m_Resent;
  };

  // Tells whether the offline notice of a link should show.
  class IndicatorController {
   public:
    explicit IndicatorController(std::shared_ptr<DuskNetterLink> duskNetterLink);

    bool IsInsideDisplayableZone() const { return _IsInsideDisplayableZone; }
    void IsInsideDisplayableZone(bool value);
    void OnConnectionChanged(std::shared_ptr<::DuskNetter> duskNetter);
    void StatusChangeOccured();

    engine::Event<bool> OnDisplayStatusChange;

   private:
    bool _IsInsideDisplayableZone = false;
    std::shared_ptr<DuskNetterLink> _DuskNetterLink;
    // Keeps the link's handlers from outliving this controller.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
  };

  // Made by every netter's constructor, with the finished netter, through the factory (tests
  // put their own in). Every engine resets the factory.
  static std::shared_ptr<ConnectivityMonitor> Make(AuthenticatedDuskNetter& netter);
  static void SetFactory(Factory factory);

  // A monitor that hooks nothing and sends nothing (tests' netters).
  ConnectivityMonitor() = default;
  virtual ~ConnectivityMonitor() = default;

  // The primary link, or none. While there is none it reads the netter manager, which makes
  // the netters; none only when no netter is defined. Class-wide; every engine clears it.
  static std::shared_ptr<DuskNetterLink> Primary();
  static void SetPrimary(std::shared_ptr<DuskNetterLink> link);

  // The host names a heartbeat answer may list; empty means the hosts of the seed addresses.
  // Class-wide; every engine clears it.
  static std::vector<std::string>& AllowedNodeHosts();

  virtual void Update();
  virtual void Destroy();

  void PollDuskNetter(std::shared_ptr<DuskNetterLink> link,
                      std::function<void()> HasInternetCallback = nullptr);
  void CheckForInternetConnectionInstantly(std::function<void(bool)> hasInternetCallback);
  bool ResolveSessionErrors(std::shared_ptr<DuskNetterLink> link, const Batch& requests);
  void RefreshSession(std::function<void(DuskNetRequest&)> OnComplete);

  std::shared_ptr<DuskNetterLink> Link() const { return _linkedDuskNetter; }

  int32_t PollingIntervalInSeconds = POLLING_INTERVAL_SECONDS;

 private:
  struct SignIn {
    // Weak: the queued task owns the request, and a dropped task lets it go.
    std::weak_ptr<DuskNetRequest> request;
    bool sent = false;
    std::function<void(DuskNetRequest&)> complete;
    float sentAt = 0;
  };

  void Build(AuthenticatedDuskNetter& netter, int32_t lPollingIntervalInSeconds);
  void OnHeartbeat(const std::shared_ptr<DuskNetterLink>& link, DuskNetRequest& request);
  void p_OfflineHeartbeat(DuskNetterLink& link);
  void RefreshNodes(AuthenticatedDuskNetter& netter, const DuskNetterLink& link,
                    const std::optional<std::vector<std::optional<std::string>>>& listed);
  void OnSignInComplete(const std::shared_ptr<SignIn>& signIn, DuskNetRequest& request);
  void OnBatchAbandoned(const Batch& requests);
  void FailSignIn(const std::shared_ptr<SignIn>& signIn, const std::string& why);

  std::shared_ptr<DuskNetterLink> _linkedDuskNetter;
  std::optional<Batch> m_RequestsToBeSentAfterSessionResolution;
  std::vector<std::shared_ptr<SignIn>> m_SignIns;
};

using OfflineIndicatorController = ConnectivityMonitor::IndicatorController;
