/*
 * Generates the cue enumerators and their name strings from a single list, so the two cannot drift
 * apart. A name's place in the list is its value, and the cue table is checked against the same
 * order when it loads. Adding a cue therefore means changing the list, SIZE_, the assertion at the
 * end and the table's data together.
 */
#pragma once
// The effect cues by name: the index into the audio manager's cue table.
// The closing __SIZE__ is not a valid C++ identifier, so its enumerator is
// SIZE_; the name table keeps the text.

#include "engine/content/Enum.h"

// Order matters: twocv_incoming is 0, boat_incoming 1, charge 2. A name inserted in the middle
// moves every later one up by one, and table entries left in the old order would then play under
// the wrong names.
#define PELK_AUDIO_CUES(X)           \
  X(twocv_incoming)                  \
  X(boat_incoming)                   \
  X(charge)                          \
  X(coin_collected)                  \
  X(collision_ice)                   \
  X(collision_rock)                  \
  X(collision_train)                 \
  X(collision_wood)                  \
  X(duck)                            \
  X(duck_from_standing)              \
  X(eksplosion)                      \
  X(empty_flask)                     \
  X(energy_low)                      \
  X(energy_out)                      \
  X(energy_pickup)                   \
  X(explosion)                       \
  X(Pelk_out_of_breath)              \
  X(jump)                            \
  X(kiss)                            \
  X(knock)                           \
  X(land)                            \
  X(lose_helmet)                     \
  X(magnet)                          \
  X(mammoth_incoming)                \
  X(mctrollt1)                       \
  X(mctrollt1_corner)                \
  X(mctrollt1_horn)                  \
  X(mctrollt1_startup)               \
  X(menu_select)                     \
  X(moth)                            \
  X(pickup_collected)                \
  X(resume_game_countdown_get_ready) \
  X(resume_game_countdown_go)        \
  X(rocket)                          \
  X(rolling_stone)                   \
  X(sack_collected)                  \
  X(scylla_destroyed)                \
  X(seeing_stars)                    \
  X(shark)                           \
  X(snow_splash)                     \
  X(speak_death_flying)              \
  X(speak_death_flying_pelkline)     \
  X(speak_death_knocking)            \
  X(speak_death_knocking_pelkline)   \
  X(speak_dizzy)                     \
  X(speak_minigame)                  \
  X(speak_start_knocking)            \
  X(speak_start_knocking_pelkline)   \
  X(spingame_dud)                    \
  X(spingame_fanfare)                \
  X(spingame_tick)                   \
  X(train_incoming)                  \
  X(trollcopter)                     \
  X(trolley_destroyed)               \
  X(trolley_ram)                     \
  X(water_splash)                    \
  X(wheelie)                         \
  X(witch_laugh)

// Each expansion brings its own comma, so SIZE_ can follow the list directly. Its value is written
// out and does not grow with the list.
enum class AudioCueName : int {
#define PELK_CUE_ENUMERATOR(name) name,
  PELK_AUDIO_CUES(PELK_CUE_ENUMERATOR)
#undef PELK_CUE_ENUMERATOR
      SIZE_ = 58,
};

// The # operator turns the name into its string exactly as spelled, capitals included, as in
// "Pelk_out_of_breath".
#define PELK_CUE_ENTRY(name) {AudioCueName::name, #name},
ENGINE_ENUM_NAMES(AudioCueName, PELK_AUDIO_CUES(PELK_CUE_ENTRY){AudioCueName::SIZE_, "__SIZE__"});
#undef PELK_CUE_ENTRY

// Fails to compile when a name is added or removed ahead of the last one without adjusting the
// count. Two names swapped earlier in the list go unnoticed here, since witch_laugh keeps the
// value 57.
static_assert(int(AudioCueName::witch_laugh) == 57);
