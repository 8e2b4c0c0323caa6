#pragma once
// The engine log. Lines go to the subscribers of the current engine's log, in
// order; lines written from other threads, or while no engine exists, go to
// stderr only.

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

// The numbers are part of the contract: filters use them as bit positions.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Info = 3, Exception = 4 };

std::string_view LogTypeName(LogType type);

// How much of the log a front prints: errors only (asserts and exceptions
// count as errors), warnings as well, or every line.
enum class LogLevel { Error, Warning, Info };

// Whether a front printing at this level prints a line of this type.
bool LevelShows(LogLevel level, LogType type);

struct LogLine {
  LogType type = LogType::Info;
  std::string text;
  std::string stack;
  Ref<Object> context;
};

class Log {
 public:
  using Subscriber = std::function<void(const LogLine&)>;

  static void Write(LogType type, std::string_view text, Ref<Object> context = {},
                    std::string_view stack = {});
  static void Info(std::string_view text, Ref<Object> context = {}) {
    Write(LogType::Info, text, context);
  }
  static void Warning(std::string_view text, Ref<Object> context = {}) {
    Write(LogType::Warning, text, context);
  }
  static void Error(std::string_view text, Ref<Object> context = {}) {
    Write(LogType::Error, text, context);
  }
  static void Assert(std::string_view text, Ref<Object> context = {}) {
    Write(LogType::Assert, text, context);
  }
  static void Exception(std::string_view text, Ref<Object> context = {},
                        std::string_view stack = {}) {
    Write(LogType::Exception, text, context, stack);
  }
  // One line made of pieces written one after another, joined in the log's
  // own kept buffer rather than in a string built first:
  // Log::Join(LogType::Warning, {"Lost track of ", Name()}).
  static void Join(LogType type, std::initializer_list<std::string_view> pieces,
                   Ref<Object> context = {});

  // Subscribers of the current engine's log; the id unsubscribes.
  static int Subscribe(Subscriber subscriber);
  static void Unsubscribe(int id);
};

// The per-engine half of the log: its subscribers. Delivering a line neither
// copies a subscriber nor, once its buffers are warm, the line's text.
class LogHub {
 public:
  int Subscribe(Log::Subscriber subscriber);
  void Unsubscribe(int id);
  void Deliver(const LogLine& line);
  // Builds the line, its text the pieces joined, in a buffer the hub keeps
  // (one per nesting level, for a subscriber that logs while it hears a line)
  // and delivers it.
  void Deliver(LogType type, std::span<const std::string_view> pieces, std::string_view stack,
               Ref<Object> context);

 private:
  struct Entry {
    int id;
    // Held by pointer so that a call survives the list growing under it.
    std::unique_ptr<Log::Subscriber> fn;
  };
  std::vector<Entry> subscribers_;
  std::vector<std::unique_ptr<LogLine>> buffers_;
  int nextId_ = 1;
  int delivering_ = 0;
  bool removed_ = false;
};

// Prints a line to stderr the way the headless front shows it.
void PrintLogLine(const LogLine& line);

}  // namespace engine
