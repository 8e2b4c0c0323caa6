#pragma once
// What the run asks of the run controller: pausing the run, and whether the
// game counts as online. The run controller's own work takes these over; until
// then they answer as it will. Class-wide, for the current engine; cleared
// with it.

#include <functional>

class RunControl {
 public:
  // While set (the default) the game counts as online whatever the link says.
  static bool& OfflineGame();
  // The primary back-end link's answer; none means no link.
  static std::function<bool()>& CurrentlyOnline();

  // OfflineGame, else the link's answer, false without a link.
  static bool HasInternet();
  // Time scale 0, the player and the track generator switched off.
  static void PauseRun();
};
