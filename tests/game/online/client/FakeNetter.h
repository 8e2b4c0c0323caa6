#pragma once
// A scripted netter for tests: it records what is sent and, on the next engine step, answers
// each request by its class with a reply, a server error, a network error, or never. No socket
// is opened.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Engine.h"
#include "game/online/client/DuskNetter.h"

class FakeNetter : public DuskNetter {
 public:
  enum class Answer { Reply, ServerError, NetworkError, Never };

  struct Sent {
    std::type_index type;
    std::optional<Options> options;
  };

  // Hooked into the engine's frame; it outlives nothing it is given.
  static std::shared_ptr<FakeNetter> Make(engine::Engine& engine) {
    auto netter = std::make_shared<FakeNetter>();
    std::weak_ptr<FakeNetter> weak = netter;
    engine.AddFrameHook(engine::FrameHook::FrameStart, [weak] {
      if (auto self = weak.lock()) self->Complete();
    });
    return netter;
  }

  void Send(std::shared_ptr<DuskNetRequest> request,
            const std::optional<Options>& options) override {
    sent.push_back({std::type_index(typeid(*request)), options});
    requests.push_back(request);
    pending_.push_back(std::move(request));
  }

  // The reply maker runs once per request, so that a script can answer a series.
  template <class Request>
  void Reply(std::function<std::shared_ptr<DuskNetResponse>()> make) {
    scripts_[typeid(Request)] = {Answer::Reply, std::move(make), ""};
  }
  template <class Request>
  void Fail(Answer answer, std::string message = "scripted failure") {
    scripts_[typeid(Request)] = {answer, nullptr, std::move(message)};
  }

  template <class Request>
  int Count() const {
    int n = 0;
    for (const Sent& s : sent)
      if (s.type == std::type_index(typeid(Request))) ++n;
    return n;
  }

  std::vector<Sent> sent;
  // Every request sent, in order.
  std::vector<std::shared_ptr<DuskNetRequest>> requests;

 private:
  struct Script {
    Answer answer = Answer::Never;
    std::function<std::shared_ptr<DuskNetResponse>()> make;
    std::string message;
  };

  void Complete() {
    std::vector<std::shared_ptr<DuskNetRequest>> due;
    due.swap(pending_);
    for (auto& request : due) {
      auto it = scripts_.find(typeid(*request));
      const Script script = it == scripts_.end() ? Script{} : it->second;
      switch (script.answer) {
        case Answer::Never:
          continue;
        case Answer::Reply:
          request->dusknetResponse = script.make();
          break;
        case Answer::ServerError:
          request->dusknetError = std::make_shared<DuskNetError>();
          request->dusknetError->message = script.message;
          break;
        case Answer::NetworkError:
          request->dusknetError = std::make_shared<DusknetNetworkAccessError>();
          request->dusknetError->message = script.message;
          break;
      }
      if (request->dusknetRequestCompleteCallback)
        request->dusknetRequestCompleteCallback(*request);
    }
  }

  std::vector<std::shared_ptr<DuskNetRequest>> pending_;
  std::map<std::type_index, Script> scripts_;
};
