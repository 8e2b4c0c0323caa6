#pragma once
// What the game sends its back-end requests through: BasicDuskNetter and its subclasses
// (game/online/dusknet) send to the back end's nodes; tests put a scripted netter in its place.
//
//   auto request = std::make_shared<GetWaterfall>();
//   netter->Send(request, options);
//   request->dusknetRequestCompleteCallback = [](DuskNetRequest& r) { ... };
//
// Send returns before anything of the request completes; the callback, set right after Send,
// runs on the main thread on a later frame with exactly one of dusknetResponse and
// dusknetError. A request that ends without a result never calls back.

#include <memory>
#include <optional>

#include "game/online/wire/DuskNetRequest.h"

// A transfer that failed on every node, for requests sent with networkErrorAsDuskNetError. Made
// only by the client, never by the object factory; message is the transfer's error text.
class DusknetNetworkAccessError : public DuskNetError {};

class DuskNetter {
 public:
  struct Options {
    enum ErrorMode { THROW_ERROR = 0, REPORT_ERROR = 1 };
    // Only sent as a header.
    ErrorMode errorMode = THROW_ERROR;
    // A failed transfer gives a DusknetNetworkAccessError, so the callback always runs.
    bool networkErrorAsDuskNetError = false;
  };

  virtual ~DuskNetter() = default;

  // Without options: the netter's defaults.
  virtual void Send(std::shared_ptr<DuskNetRequest> request,
                    const std::optional<Options>& options = std::nullopt) = 0;

  // Options with network errors reported as back-end errors, as the caches send.
  static Options ReportNetworkErrors() {
    Options options;
    options.networkErrorAsDuskNetError = true;
    return options;
  }
};

// The run controller's netter, for the back-end users that wait for it: the netter manager's first
// netter (DuskNetterManager::Instance().GetDuskNetter("")), which makes the manager on first use
// and answers nothing while it has no definitions. A netter set here takes its place (tests);
// every engine clears it.
class RunControllerNetter {
 public:
  static std::shared_ptr<DuskNetter> Get();
  static void Set(std::shared_ptr<DuskNetter> netter);
};
