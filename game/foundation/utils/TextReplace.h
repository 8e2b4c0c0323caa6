#pragma once
// Replaces every occurrence of a text in place, left to right; text put in is never searched
// again.

#include <string>
#include <string_view>

inline void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}
