#pragma once

// One end per death sequence. A death clears it when it starts; only the first
// end (a tap on the death scene, or the death knock's end) takes it.
class DeathSequenceGuard {
 public:
  static void Begin() { s_Ended = false; }
  // True for the first end of the current sequence only.
  static bool TryEnd() {
    if (s_Ended) return false;
    s_Ended = true;
    return true;
  }
  static bool Ended() { return s_Ended; }

 private:
  static inline bool s_Ended = true;
};
