#pragma once
// The profile's "ShowTutorial" flag, the one rule for everyone who reads or writes it: absent,
// it is written true first and then read, so a fresh profile starts with the tutorial; a
// write stores the value. Without a profile it reads false and a write does nothing.

class TutorialSetting {
 public:
  static bool ShowTutorial();
  static void ShowTutorial(bool lValue);
};
