#pragma once
// What the debug console keeps: captured lines and the registered slots.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

using CustomFunctionCallback = std::function<void()>;
using CustomToggleCallback = std::function<void(bool)>;

// What a shown line starts with: nothing, its capture time or its frame number.
enum class eLogPassage { None = 0, Time = 1, Frame = 2 };

// One captured line.
struct ConsoleLog {
  std::string m_Text;
  std::string m_Stack;  // empty for plain lines
  int m_Frame = 0;
  float m_Time = 0;  // real seconds since start-up
  engine::Color m_Color;
  engine::LogType m_Type = engine::LogType::Info;
  uint32_t m_Page = 1;  // bit 0 "Default", bit i+1 the i-th page name
  bool m_Foldout = false;

  // Draws the line in the console's GUI pass, in its colour; lines other than
  // plain ones get a "Stack" button that folds their stack trace open and shut.
  void Display(eLogPassage lPassage);
  void DisplayStack(std::string_view lText);
};

// The console's captured lines, oldest first, at most a cap of them. The slots
// for a cap are made with the first line; each new line is assigned into a
// slot's kept capacity (the oldest line's once the cap is reached), so the
// history takes lines without allocating.
// Slots live in a deque: a line held by reference stays where it is while
// lines are added.
class ConsoleLines {
 public:
  // A slot's text capacity: lines up to this long reuse any slot.
  static constexpr size_t kLineCapacity = 128;

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  ConsoleLog& operator[](size_t i) { return slots_[(head_ + i) % count_]; }
  const ConsoleLog& operator[](size_t i) const { return slots_[(head_ + i) % count_]; }
  ConsoleLog& front() { return (*this)[0]; }
  const ConsoleLog& front() const { return (*this)[0]; }
  ConsoleLog& back() { return (*this)[count_ - 1]; }
  const ConsoleLog& back() const { return (*this)[count_ - 1]; }
  // Forgets every line; the slots stay for the next ones.
  void clear() {
    count_ = 0;
    head_ = 0;
  }
  // Adds a line whatever the cap.
  void push_back(ConsoleLog lLine) {
    Unwrap();
    if (count_ < slots_.size())
      slots_[count_] = std::move(lLine);
    else
      slots_.push_back(std::move(lLine));
    ++count_;
  }

  // The slot for the newest line, keeping at most lCap lines: the next free
  // slot until lCap are kept, then the oldest one, which the caller overwrites
  // in full. The first call for a cap makes all its slots, so that no later
  // line allocates. Null (and nothing kept) when lCap is below 1.
  ConsoleLog* Next(int lCap) {
    if (lCap < 1) {
      clear();
      return nullptr;
    }
    const size_t lMax = size_t(lCap);
    if (count_ < lMax) {
      Unwrap();
      while (slots_.size() < lMax) slots_.emplace_back().m_Text.reserve(kLineCapacity);
      return &slots_[count_++];
    }
    if (count_ > lMax) {
      Unwrap();
      // The oldest lines go; their slots join the spare ones at the end.
      std::rotate(slots_.begin(), slots_.begin() + std::ptrdiff_t(count_ - lMax),
                  slots_.begin() + std::ptrdiff_t(count_));
      count_ = lMax;
    }
    ConsoleLog& lSlot = slots_[head_];
    head_ = (head_ + 1) % count_;
    return &lSlot;
  }

 private:
  // Puts the oldest line first again.
  void Unwrap() {
    if (head_ == 0) return;
    std::rotate(slots_.begin(), slots_.begin() + std::ptrdiff_t(head_),
                slots_.begin() + std::ptrdiff_t(count_));
    head_ = 0;
  }

  std::deque<ConsoleLog> slots_;  // the lines first, then spare slots
  size_t count_ = 0;              // lines kept
  size_t head_ = 0;               // the oldest line's slot, while the history is full
};

// A registrant's callback, skipped once the registrant is destroyed.
template <class Callback>
struct HeldCallback {
  Callback m_Callback;
  engine::Ref<engine::Object> m_Owner;
  bool m_Owned = false;

  bool Present() const { return bool(m_Callback); }
  // Calls a copy: a callback may replace its own slot while it runs.
  template <class... Args>
  void Call(Args... args) const {
    if (!m_Callback || (m_Owned && !m_Owner)) return;
    Callback lCopy = m_Callback;
    lCopy(args...);
  }
};

struct CustomFunction {
  std::string m_DisplayName;
  HeldCallback<CustomFunctionCallback> m_Callback;
};

struct CustomToggles {
  std::string m_DisplayName;
  bool m_State = false;
  HeldCallback<CustomToggleCallback> m_Callback;
};

struct CustomVariables {
  std::string m_DisplayName;
  float m_Value = 0;
  float m_Min = 0;
  float m_Max = 0;
};

struct CodeTimer {
  bool m_TimerStarted = false;
  float m_Time = 0;  // real seconds since start-up when started
  std::string m_DisplayString;
};
