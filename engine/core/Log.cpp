/*
 * Routes log lines to the current engine's subscribers, or straight to stderr when there is no
 * engine or the caller is on another thread. Write and Join pick the route; LogHub then fills a
 * kept buffer and calls subscribers in the order they were added. Subscribers may log, subscribe
 * or unsubscribe from inside a call, and delivering_ counts how deep deliveries nest.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "engine/core/Engine.h"

namespace engine {

std::string_view LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error:
      return "Error";
    case LogType::Assert:
      return "Assert";
    case LogType::Warning:
      return "Warning";
    case LogType::Info:
      return "Log";
    case LogType::Exception:
      return "Exception";
  }
  return "Log";
}

bool LevelShows(LogLevel level, LogType type) {
  switch (type) {
    case LogType::Info:
      return level == LogLevel::Info;
    case LogType::Warning:
      return level != LogLevel::Error;
    case LogType::Error:
    case LogType::Assert:
    case LogType::Exception:
      return true;
  }
  return true;
}

void PrintLogLine(const LogLine& line) {
  // The explicit length is needed because a string_view need not end in a null byte.
  std::fprintf(stderr, "[%.*s] %.*s\n", int(LogTypeName(line.type).size()),
               LogTypeName(line.type).data(), int(line.text.size()), line.text.data());
  if (!line.stack.empty())
    std::fprintf(stderr, "    %.*s\n", int(line.stack.size()), line.stack.data());
}

void Log::Write(LogType type, std::string_view text, Ref<Object> context, std::string_view stack) {
  Engine* engine = Engine::TryCurrent();
  if (!engine || std::this_thread::get_id() != engine->MainThread()) {
    PrintLogLine(LogLine{type, std::string(text), std::string(stack), context});
    return;
  }
  engine->Logs().Deliver(type, std::span(&text, 1), stack, context);
}

void Log::Join(LogType type, std::initializer_list<std::string_view> pieces, Ref<Object> context) {
  Engine* engine = Engine::TryCurrent();
  if (!engine || std::this_thread::get_id() != engine->MainThread()) {
    LogLine line{type, {}, {}, context};
    for (std::string_view piece : pieces) line.text += piece;
    PrintLogLine(line);
    return;
  }
  engine->Logs().Deliver(type, std::span(pieces.begin(), pieces.size()), {}, context);
}

int Log::Subscribe(Subscriber subscriber) {
  Engine* engine = Engine::TryCurrent();
  // 0 means no subscription: the hub's ids start at 1, and 0 marks a removed entry.
  return engine ? engine->Logs().Subscribe(std::move(subscriber)) : 0;
}

void Log::Unsubscribe(int id) {
  if (Engine* engine = Engine::TryCurrent()) engine->Logs().Unsubscribe(id);
}

int LogHub::Subscribe(Log::Subscriber subscriber) {
  subscribers_.push_back({nextId_, std::make_unique<Log::Subscriber>(std::move(subscriber))});
  return nextId_++;
}

void LogHub::Unsubscribe(int id) {
  for (auto& entry : subscribers_)
    if (entry.id == id) {
      // Only marked here, since erasing during a delivery would shift entries under its loop and
      // could destroy the function now running.
      entry.id = 0;
      removed_ = true;
    }
  if (!delivering_ && removed_) {
    std::erase_if(subscribers_, [](const Entry& e) { return e.id == 0; });
    removed_ = false;
  }
}

namespace {

// A new line buffer's text capacity; longer lines grow it once.
constexpr size_t kLineCapacity = 256;

// Keeps the delivery count right when a subscriber throws.
struct Delivering {
  explicit Delivering(int& count) : count_(count) { ++count_; }
  ~Delivering() { --count_; }
  int& count_;
};

}  // namespace

void LogHub::Deliver(LogType type, std::span<const std::string_view> pieces, std::string_view stack,
                     Ref<Object> context) {
  // Nesting depth picks the buffer: a line logged by a subscriber hearing buffer 0 is built in
  // buffer 1, so the outer line stays intact for the remaining subscribers.
  const size_t depth = size_t(delivering_);
  while (buffers_.size() <= depth) {
    buffers_.push_back(std::make_unique<LogLine>());
    buffers_.back()->text.reserve(kLineCapacity);
  }
  LogLine& line = *buffers_[depth];
  line.type = type;
  line.text.clear();
  for (std::string_view piece : pieces) line.text += piece;
  line.stack.assign(stack);
  line.context = context;
  Deliver(line);
  // Cleared so that the kept buffer does not hold the context between lines.
  line.context = {};
}

void LogHub::Deliver(const LogLine& line) {
  {
    Delivering guard(delivering_);
    // Subscribers added while delivering hear from the next line on; one
    // removed while delivering is kept until the delivery ends.
    for (size_t i = 0, n = subscribers_.size(); i < n; ++i) {
      if (subscribers_[i].id == 0) continue;
      Log::Subscriber& fn = *subscribers_[i].fn;
      fn(line);
    }
  }
  // The guard has already lowered the count. A nested delivery still sees at least 1 and leaves
  // the erase to the outermost one, because the outer loop relies on its index and on n.
  if (delivering_ == 0 && removed_) {
    std::erase_if(subscribers_, [](const Entry& e) { return e.id == 0; });
    removed_ = false;
  }
}

}  // namespace engine
