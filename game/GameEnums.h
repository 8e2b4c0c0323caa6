#pragma once
// Enumerations shared by every subsystem, with their names. The names double as texts: profile
// keys, resource paths, the run-end reason and analytics values are made from them.
//
// Each enumeration has a fixed 32-bit underlying type, so that a value without a name (one the
// server sends, say) is still a valid value.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/content/Enum.h"
#include "engine/core/Object.h"

enum class WorldsEnum : int32_t {
  all = 0,
  trainyard = 1,
  great_bridge = 2,
  desert = 3,
  mine = 4,
  summer = 5,
  paris = 6,
  eldorado = 7,
  jungle = 8,
  ice_age = 9,
  transition = 10,
};

enum class CharacterEnum : int32_t {
  all = 0,
  pelk = 1,
  pelkline = 2,
  capitan = 3,
  viking = 4,
  ninja = 5,
  nalu = 6,
  aloha = 7,
  snoop = 8,
  indy_pelk = 9,
  trollmacher = 10,
  agent_pelk = 11,
  new_char = 12,
};

// Spelled as the run-end reason is spelled.
enum class DeathType : int32_t {
  obstacle = 0,
  train = 1,
  mamoth = 2,
  wall = 3,
  dynomite = 4,
  energy = 5,
};

// The three daily tokens; the daily challenge panel knows it as DailyChallenge::TokenType.
enum class TokenType : int32_t {
  Kib = 0,
  Kab = 1,
  Kub = 2,
};

// Prize kind of a video-reward ladder step: the back end's item-type ids. The ladder manager
// knows it as WaterfallManager::WaterfallPrize.
enum class WaterfallPrize : int32_t {
  None = 0,
  Coin = 32768,
  McTrollT1 = 32769,
  Trollcopter = 32770,
  Rocket = 327710,  // the back end's id, not 32771
  SuperRocket = 32772,
  Helmet = 32773,
  Battery = 32774,
};

ENGINE_ENUM_NAMES(WorldsEnum, {WorldsEnum::all, "all"}, {WorldsEnum::trainyard, "trainyard"},
                  {WorldsEnum::great_bridge, "great_bridge"}, {WorldsEnum::desert, "desert"},
                  {WorldsEnum::mine, "mine"}, {WorldsEnum::summer, "summer"},
                  {WorldsEnum::paris, "paris"}, {WorldsEnum::eldorado, "eldorado"},
                  {WorldsEnum::jungle, "jungle"}, {WorldsEnum::ice_age, "ice_age"},
                  {WorldsEnum::transition, "transition"});

ENGINE_ENUM_NAMES(CharacterEnum, {CharacterEnum::all, "all"}, {CharacterEnum::pelk, "pelk"},
                  {CharacterEnum::pelkline, "pelkline"}, {CharacterEnum::capitan, "capitan"},
                  {CharacterEnum::viking, "viking"}, {CharacterEnum::ninja, "ninja"},
                  {CharacterEnum::nalu, "nalu"}, {CharacterEnum::aloha, "aloha"},
                  {CharacterEnum::snoop, "snoop"}, {CharacterEnum::indy_pelk, "indy_pelk"},
                  {CharacterEnum::trollmacher, "trollmacher"},
                  {CharacterEnum::agent_pelk, "agent_pelk"}, {CharacterEnum::new_char, "new_char"});

ENGINE_ENUM_NAMES(DeathType, {DeathType::obstacle, "obstacle"}, {DeathType::train, "train"},
                  {DeathType::mamoth, "mamoth"}, {DeathType::wall, "wall"},
                  {DeathType::dynomite, "dynomite"}, {DeathType::energy, "energy"});

ENGINE_ENUM_NAMES(TokenType, {TokenType::Kib, "Kib"}, {TokenType::Kab, "Kab"},
                  {TokenType::Kub, "Kub"});

ENGINE_ENUM_NAMES(WaterfallPrize, {WaterfallPrize::None, "None"}, {WaterfallPrize::Coin, "Coin"},
                  {WaterfallPrize::McTrollT1, "McTrollT1"},
                  {WaterfallPrize::Trollcopter, "Trollcopter"}, {WaterfallPrize::Rocket, "Rocket"},
                  {WaterfallPrize::SuperRocket, "SuperRocket"}, {WaterfallPrize::Helmet, "Helmet"},
                  {WaterfallPrize::Battery, "Battery"});

// Raised when a text names no value of an enumeration.
class UnknownEnumName : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The value's name, or its decimal text when it has none. Never raises.
template <engine::NamedEnum E>
std::string EnumToString(E value) {
  if (std::string_view name = engine::EnumName(value); !name.empty()) return std::string(name);
  return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// The value of exactly that name (case-sensitive); raises UnknownEnumName otherwise.
template <engine::NamedEnum E>
E EnumParse(std::string_view name) {
  if (auto value = engine::ParseEnum<E>(name)) return *value;
  throw UnknownEnumName("'" + std::string(name) + "' is not a value of " +
                        std::string(engine::ClassName(typeid(E))));
}
