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
  std::fprintf(stderr, "[%.*s] %.*s\n", int(LogTypeName(line.type).size()),
               LogTypeName(line.type).data(), int(line.text.size()), line.text.data());
  if (!line.stack.empty())
    std::fprintf(stderr, "    %.*s\n", int(line.stack.size()), line.stack.data());
}

void Log::Write(LogType type, std::string_view text, Ref<Object> context, std::string_view stack) {
  LogLine line{type, std::string(text), std::string(stack), context};
  Engine* engine = Engine::TryCurrent();
  if (!engine || std::this_thread::get_id() != engine->MainThread()) {
    PrintLogLine(line);
    return;
  }
  engine->Logs().Deliver(line);
}

int Log::Subscribe(Subscriber subscriber) {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->Logs().Subscribe(std::move(subscriber)) : 0;
}

void Log::Unsubscribe(int id) {
  if (Engine* engine = Engine::TryCurrent()) engine->Logs().Unsubscribe(id);
}

int LogHub::Subscribe(Log::Subscriber subscriber) {
  subscribers_.push_back({nextId_, std::move(subscriber)});
  return nextId_++;
}

void LogHub::Unsubscribe(int id) {
  for (auto& entry : subscribers_)
    if (entry.id == id) {
      entry.id = 0;
      removed_ = true;
    }
  if (!delivering_ && removed_) {
    std::erase_if(subscribers_, [](const Entry& e) { return e.id == 0; });
    removed_ = false;
  }
}

void LogHub::Deliver(const LogLine& line) {
  ++delivering_;
  // Subscribers added while delivering hear from the next line on.
  for (size_t i = 0, n = subscribers_.size(); i < n; ++i) {
    if (subscribers_[i].id == 0) continue;
    auto fn = subscribers_[i].fn;  // the vector may grow inside the call
    fn(line);
  }
  if (--delivering_ == 0 && removed_) {
    std::erase_if(subscribers_, [](const Entry& e) { return e.id == 0; });
    removed_ = false;
  }
}

}  // namespace engine
