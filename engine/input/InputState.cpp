/*
 * Converts between control or axis names and their values. Button names are a fixed prefix plus a
 * number, axis names come from a small table, and what is left is tried as a key name.
 */
#include "engine/input/InputState.h"

#include <charconv>

namespace engine {
namespace {

// Indexed by the value of Axis, so the order here must match the enumerators.
constexpr std::string_view kAxisNames[kAxisCount] = {"Horizontal", "Vertical", "Triggers",
                                                     "Mouse ScrollWheel"};
constexpr std::string_view kControllerPrefix = "Joystick1Button";
constexpr std::string_view kMousePrefix = "Mouse";

// The number after the prefix when it is below the limit ("Mouse2" -> 2).
std::optional<int> NumberAfter(std::string_view name, std::string_view prefix, int limit) {
  if (!name.starts_with(prefix)) return std::nullopt;
  std::string_view digits = name.substr(prefix.size());
  // Refusing a leading zero leaves one spelling per button: "Mouse2" passes, "Mouse02" does not.
  if (digits.empty() || digits.size() > 2 || (digits.size() == 2 && digits[0] == '0'))
    return std::nullopt;
  int n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The end check rejects trailing text such as "1a", and the limit rejects "Mouse3" when there
  // are three buttons.
  if (ec != std::errc() || end != digits.data() + digits.size() || n >= limit) return std::nullopt;
  return n;
}

}  // namespace

std::span<const std::string_view> AxisNames() {
  return kAxisNames;
}

std::optional<Axis> AxisFromName(std::string_view name) {
  for (int i = 0; i < kAxisCount; ++i)
    if (kAxisNames[i] == name) return Axis(i);
  return std::nullopt;
}

std::optional<int> ControllerButtonFromName(std::string_view name) {
  return NumberAfter(name, kControllerPrefix, kControllerButtonCount);
}

// Button names are tried before key names. Their prefixes are case-sensitive, while the key lookup
// ignores case.
std::optional<InputControl> ControlFromName(std::string_view name) {
  if (auto n = ControllerButtonFromName(name)) return InputControl::ControllerButton(*n);
  if (auto n = NumberAfter(name, kMousePrefix, kMouseButtonCount))
    return InputControl::MouseButton(*n);
  if (auto key = KeyFromName(name)) return InputControl(*key);
  return std::nullopt;
}

// The reverse of ControlFromName: mouse button 2 gives "Mouse2".
std::string ControlName(InputControl control) {
  switch (control.kind) {
    case InputControl::Kind::Key:
      return std::string(EnumName(Key(control.index)));
    case InputControl::Kind::ControllerButton:
      return std::string(kControllerPrefix) + std::to_string(control.index);
    case InputControl::Kind::MouseButton:
      return std::string(kMousePrefix) + std::to_string(control.index);
  }
  return {};
}

}  // namespace engine
