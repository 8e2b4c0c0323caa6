/*
 * Defines the keys as consecutive numbers from zero, so that a key can serve directly as a bit
 * index into the held, down and up sets. The name table at the end links each key to its text
 * form, which is what lookups by name search.
 */
#pragma once
// Keyboard keys. Names read the same as the enumerators ("Escape", "A", "Alpha0",
// "LeftShift", "F1"); text lookups ignore case.

#include <optional>
#include <string_view>

#include "engine/content/Enum.h"

namespace engine {

// No enumerator has an explicit value, so inserting one shifts the number of each key after it.
enum class Key {
  Escape,
  Space,
  Return,
  Backspace,
  Tab,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  RightAlt,
  LeftAlt,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  // The count below is taken from this enumerator, so it has to stay last; a key added after it
  // would index past the end of the bitsets.
  Keypad0,
};

// Keypad0 is 63, which makes the count 64.
inline constexpr int kKeyCount = int(Key::Keypad0) + 1;

// The key with this name, compared without regard to case.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine

// KeyFromName searches these entries, so a new key needs one here before scripts or game code can
// reach it by name.
ENGINE_ENUM_NAMES(engine::Key, {Key::Escape, "Escape"}, {Key::Space, "Space"},
                  {Key::Return, "Return"}, {Key::Backspace, "Backspace"}, {Key::Tab, "Tab"},
                  {Key::UpArrow, "UpArrow"}, {Key::DownArrow, "DownArrow"},
                  {Key::LeftArrow, "LeftArrow"}, {Key::RightArrow, "RightArrow"}, {Key::A, "A"},
                  {Key::B, "B"}, {Key::C, "C"}, {Key::D, "D"}, {Key::E, "E"}, {Key::F, "F"},
                  {Key::G, "G"}, {Key::H, "H"}, {Key::I, "I"}, {Key::J, "J"}, {Key::K, "K"},
                  {Key::L, "L"}, {Key::M, "M"}, {Key::N, "N"}, {Key::O, "O"}, {Key::P, "P"},
                  {Key::Q, "Q"}, {Key::R, "R"}, {Key::S, "S"}, {Key::T, "T"}, {Key::U, "U"},
                  {Key::V, "V"}, {Key::W, "W"}, {Key::X, "X"}, {Key::Y, "Y"}, {Key::Z, "Z"},
                  {Key::Alpha0, "Alpha0"}, {Key::Alpha1, "Alpha1"}, {Key::Alpha2, "Alpha2"},
                  {Key::Alpha3, "Alpha3"}, {Key::Alpha4, "Alpha4"}, {Key::Alpha5, "Alpha5"},
                  {Key::Alpha6, "Alpha6"}, {Key::Alpha7, "Alpha7"}, {Key::Alpha8, "Alpha8"},
                  {Key::Alpha9, "Alpha9"}, {Key::RightAlt, "RightAlt"}, {Key::LeftAlt, "LeftAlt"},
                  {Key::LeftShift, "LeftShift"}, {Key::RightShift, "RightShift"},
                  {Key::LeftControl, "LeftControl"}, {Key::RightControl, "RightControl"},
                  {Key::F1, "F1"}, {Key::F2, "F2"}, {Key::F3, "F3"}, {Key::F4, "F4"},
                  {Key::F5, "F5"}, {Key::F6, "F6"}, {Key::F7, "F7"}, {Key::F8, "F8"},
                  {Key::F9, "F9"}, {Key::F10, "F10"}, {Key::F11, "F11"}, {Key::F12, "F12"},
                  {Key::Keypad0, "Keypad0"});
