#pragma once
// The one place where the back-end client talks HTTP: a first-in, first-out queue of tasks shared
// by every netter, one transfer in flight at a time. Each attempt goes to a random node of the
// task that has not been tried yet; a failed attempt fails over at once, and when every node has
// failed the completion gets the last failed transfer. A task without nodes is dropped without a
// completion. The queue is class-wide and outlives the component; every engine resets it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/io/Http.h"

class DuskNetWWWSpool : public engine::Behaviour {
 public:
  static constexpr std::string_view PROTOCOL_PREFIX = "http://";
  static constexpr std::string_view PROTOCOL_PREFIX_SECURE = "https://";
  // Retries of one node within one task, beyond its first attempt.
  static constexpr int32_t RETRIES_PER_NODE = 0;

  using Completion = std::function<void(const std::shared_ptr<engine::HttpTransfer>&)>;

  struct WWWTask {
    static int32_t indexCounter;
    int32_t index = 0;
    std::vector<std::string> endPoints;
    std::string path;
    std::optional<std::vector<uint8_t>> postData;
    std::optional<engine::HttpHeaders> headers;
    Completion onWebRequestFinished;
    std::shared_ptr<engine::HttpTransfer> www;
  };

  // A GET.
  static void SendRequest(std::vector<std::string> endPoints, std::string path,
                          Completion onWebRequestFinished);
  // A POST with headers.
  static void SendRequest(std::vector<std::string> endPoints, std::string path,
                          std::vector<uint8_t> postData, engine::HttpHeaders headers,
                          Completion onWebRequestFinished);
  // A POST without headers.
  static void SendRequest(std::vector<std::string> endPoints, std::string path,
                          std::vector<uint8_t> postData, Completion onWebRequestFinished);

  // Queued tasks, plus one while a task is in flight.
  static int Count();
  // Drops every queued task; the one in flight goes on, but its completion does nothing.
  static void ResetWWWSpoolQueue();
  // The address to fetch: as it is when it starts with "http://" or "https://" in any letter
  // case, else "http://" + url.
  static std::string SanitiseEndpointUrl(std::string_view url);

  void Awake() override;
  void Update() override;

  // One spool step; the live spool component runs it once per frame.
  static void _SpoolUpdate();

 private:
  static bool PerformWWWInitiation();
  bool m_WarnedAsSecond = false;
};
