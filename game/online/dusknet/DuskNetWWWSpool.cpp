/*
 * Turns requests from callers into HTTP transfers, one after another. SendRequest only packs its
 * arguments into a task at the back of the shared queue; the work is done by _SpoolUpdate, which
 * on each step either looks at the transfer in flight or starts the next task.
 * PerformWWWInitiation picks the node and opens the transfer, for a fresh task as well as for a
 * failover. Completions therefore run inside a spool step, not inside SendRequest. The queue and
 * the current task live in one static state that has no lock.
 */
#include "game/online/dusknet/DuskNetWWWSpool.h"

#include <deque>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Ascii.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "game/online/wire/DuskNetEditorWarning.h"

ENGINE_REGISTER(DuskNetWWWSpool);

int32_t DuskNetWWWSpool::WWWTask::indexCounter = 0;

namespace {

struct SpoolState {
  std::deque<std::shared_ptr<DuskNetWWWSpool::WWWTask>> wwwQueue;
  std::shared_ptr<DuskNetWWWSpool::WWWTask> currentTask;
  // Runs parallel to the current task's endPoints: entry i counts the transfers started on node i
  // for that task.
  std::vector<int32_t> endpointConnectionAttempts;
  int32_t lastSelectedServerIndex = 0;
  // The spool component that steps the queue; any other stays idle.
  engine::Ref<DuskNetWWWSpool> stepper;
};

SpoolState& State() {
  static SpoolState state;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] {
      // A fresh state also forgets the stepper, so a spool of the next engine can claim the queue.
      state = SpoolState();
      DuskNetWWWSpool::WWWTask::indexCounter = 0;
    });
    return true;
  }();
  (void)registered;
  return state;
}

// The spool's trace texts; nobody reads them.
void DebugLog(std::string_view /*text*/, int32_t /*index*/) {}

void Enqueue(std::vector<std::string> endPoints, std::string path,
             std::optional<std::vector<uint8_t>> postData,
             std::optional<engine::HttpHeaders> headers, DuskNetWWWSpool::Completion done) {
  auto task = std::make_shared<DuskNetWWWSpool::WWWTask>();
  task->index = DuskNetWWWSpool::WWWTask::indexCounter++;
  task->endPoints = std::move(endPoints);
  task->path = std::move(path);
  task->postData = std::move(postData);
  task->headers = std::move(headers);
  task->onWebRequestFinished = std::move(done);
  DebugLog("Queuing a request: ", task->index);
  State().wwwQueue.push_back(std::move(task));
}

// Runs a completion; what it raises is logged and ends only that completion.
void Complete(DuskNetWWWSpool::WWWTask& task) {
  DebugLog("Calling onWebRequestFinished for request: ", task.index);
  // Calling an empty std::function would throw and be logged as an error, so a request without a
  // completion ends here.
  if (!task.onWebRequestFinished) return;
  try {
    task.onWebRequestFinished(task.www);
  } catch (const std::exception& e) {
    engine::Log::Exception(e.what());
  } catch (...) {
    engine::Log::Exception("unknown exception in a back-end completion");
  }
}

}  // namespace

void DuskNetWWWSpool::SendRequest(std::vector<std::string> endPoints, std::string path,
                                  Completion onWebRequestFinished) {
  Enqueue(std::move(endPoints), std::move(path), std::nullopt, std::nullopt,
          std::move(onWebRequestFinished));
}

void DuskNetWWWSpool::SendRequest(std::vector<std::string> endPoints, std::string path,
                                  std::vector<uint8_t> postData, engine::HttpHeaders headers,
                                  Completion onWebRequestFinished) {
  Enqueue(std::move(endPoints), std::move(path), std::move(postData), std::move(headers),
          std::move(onWebRequestFinished));
}

void DuskNetWWWSpool::SendRequest(std::vector<std::string> endPoints, std::string path,
                                  std::vector<uint8_t> postData, Completion onWebRequestFinished) {
  Enqueue(std::move(endPoints), std::move(path), std::move(postData), std::nullopt,
          std::move(onWebRequestFinished));
}

int DuskNetWWWSpool::Count() {
  const SpoolState& state = State();
  // The slot is emptied before a completion runs, so a completion that asks does not count its own
  // task.
  return int(state.wwwQueue.size()) + (state.currentTask ? 1 : 0);
}

void DuskNetWWWSpool::ResetWWWSpoolQueue() {
  SpoolState& state = State();
  state.wwwQueue.clear();
  // The task keeps its slot and may still fail over, so requests queued after a reset wait until
  // it has ended.
  if (state.currentTask) state.currentTask->onWebRequestFinished = [](const auto&) {};
}

std::string DuskNetWWWSpool::SanitiseEndpointUrl(std::string_view url) {
  if (engine::StartsWithIgnoringAsciiCase(url, PROTOCOL_PREFIX) ||
      engine::StartsWithIgnoringAsciiCase(url, PROTOCOL_PREFIX_SECURE))
    return std::string(url);
  return std::string(PROTOCOL_PREFIX) + std::string(url);
}

void DuskNetWWWSpool::Awake() {
  engine::Engine::Current().KeepAcrossLoads(Owner());
}

void DuskNetWWWSpool::Update() {
  SpoolState& state = State();
  // The first spool to update claims the queue, and another can take over only once this reference
  // tests empty.
  if (!state.stepper) state.stepper = engine::Ref<DuskNetWWWSpool>(this);
  if (state.stepper.Get() != this) {
    if (!m_WarnedAsSecond)
      engine::Log::Warning(
          "DuskNetWWWSpool: another spool already runs the queue; this one stays idle.",
          engine::Ref<engine::Object>(this));
    m_WarnedAsSecond = true;
    return;
  }
  _SpoolUpdate();
}

// Needs a current task and one attempt count per node. With two nodes the counts start as {0, 0};
// drawing node 1 makes them {0, 1}, a failover can then only draw node 0, and at {1, 1} the next
// call returns false.
bool DuskNetWWWSpool::PerformWWWInitiation() {
  SpoolState& state = State();
  WWWTask& task = *state.currentTask;
  const int n = int(task.endPoints.size());
  bool anyEligible = false;
  // The draw below repeats until it hits an eligible node, so it would never end without one. An
  // empty node list also stops here, before any index is drawn.
  for (int32_t attempts : state.endpointConnectionAttempts)
    if (attempts <= RETRIES_PER_NODE) anyEligible = true;
  if (!anyEligible) return false;
  int index = 0;
  do {
    index = engine::Random::Range(0, n);
  } while (state.endpointConnectionAttempts[size_t(index)] > RETRIES_PER_NODE);
  state.lastSelectedServerIndex = index;
  const std::string url = SanitiseEndpointUrl(task.endPoints[size_t(index)] + task.path);
  engine::HttpClient& http = engine::Engine::Current().Service<engine::HttpClient>();
  // Presence decides, not size: an empty body that was given is still sent as a POST.
  if (task.postData && task.headers) {
    DebugLog("Started POST (with headers) for request: ", task.index);
    task.www = http.Post(url, *task.postData, *task.headers);
  } else if (task.postData) {
    DebugLog("Started POST (without headers) for request: ", task.index);
    task.www = http.Post(url, *task.postData);
  } else {
    DebugLog("Started GET for request: ", task.index);
    task.www = http.Get(url);
  }
  // Counted at the start rather than on failure, so a failover already finds this node used up.
  ++state.endpointConnectionAttempts[size_t(index)];
  return true;
}

void DuskNetWWWSpool::_SpoolUpdate() {
  SpoolState& state = State();
  if (state.currentTask) {
    // Held here: a completion may queue new tasks or reset the queue.
    std::shared_ptr<WWWTask> task = state.currentTask;
    if (!task->www || !task->www->Done()) return;
    // The error text alone decides between success and failover; judging the response itself is
    // left to the completion.
    if (task->www->Error().empty()) {
      DebugLog("Finished a request: ", task->index);
      // Emptied before the completion runs, so that a reset made from inside it does not overwrite
      // the very function being executed.
      state.currentTask = nullptr;
      Complete(*task);
      DebugLog("Nulling a request: ", task->index);
      return;
    }
    const std::string error = task->www->Error();
    DuskNetEditorWarning("DuskNetWWWSpool: HTTP Error. Failing over to another node. (" + error +
                         ")");
    // When no node is left, this returns false without touching task->www, which is why the
    // completion below still receives the failed transfer and its error.
    if (PerformWWWInitiation()) return;
    DuskNetEditorWarning(
        "DuskNetWWWSpool: HTTP Error.  No more nodes to failover on. Passing error back to "
        "application. (" +
        error + ")");
    state.currentTask = nullptr;
    Complete(*task);
    DebugLog("After retry, nulling a request: ", task->index);
    return;
  }
  // Reached only with no task in the slot, so a request that ends in one step is followed by the
  // next one in a later step at the earliest.
  if (state.wwwQueue.empty()) return;
  state.currentTask = state.wwwQueue.front();
  state.wwwQueue.pop_front();
  DebugLog("Unqueuing a request: ", state.currentTask->index);
  // Counts start again for each task, so a node that failed the previous task is eligible for this
  // one.
  state.endpointConnectionAttempts.assign(state.currentTask->endPoints.size(), 0);
  // With all counts at zero this fails only for an empty node list.
  if (!PerformWWWInitiation()) state.currentTask = nullptr;
}
