#pragma once
// Input as command objects: each forwards to one input method of the player
// controller, which buffers the moves until its frame step carries them out
// and takes the tilt at once. With no player in the scene a command does
// nothing.

class InputCommand {
 public:
  virtual ~InputCommand() = default;
  virtual void Execute() {}
  virtual void Execute(float /*val*/) {}
};

// Kept apart from the player controller's methods of the same names.
namespace commands {

class MoveLeft : public InputCommand {
 public:
  using InputCommand::Execute;
  void Execute() override;
};

class MoveRight : public InputCommand {
 public:
  using InputCommand::Execute;
  void Execute() override;
};

class Jump : public InputCommand {
 public:
  using InputCommand::Execute;
  void Execute() override;
};

class Duck : public InputCommand {
 public:
  using InputCommand::Execute;
  void Execute() override;
};

class Tilt : public InputCommand {
 public:
  using InputCommand::Execute;
  void Execute(float val) override;
};

}  // namespace commands
