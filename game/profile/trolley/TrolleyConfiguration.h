#pragma once
// The trolley's four chosen parts, the unlocked part ids of each kind, and how the chosen parts
// are shown on a model: every part is a direct child of the model's root named by its kind's
// prefix and the id in lower case.

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Transform;
}

class TrolleyConfiguration {
 public:
  static constexpr std::string_view BODY_PREFIX = "body_";
  static constexpr std::string_view WHEEL_PREFIX = "wheel_";
  static constexpr std::string_view REAR_PREFIX = "rear_";
  static constexpr std::string_view ACCESSORY_PREFIX = "accessory_";

  const std::string& Body() const { return m_Body; }
  void Body(std::string lValue);
  const std::string& Wheels() const { return m_Wheels; }
  void Wheels(std::string lValue);
  const std::string& Rear() const { return m_Rear; }
  void Rear(std::string lValue);
  const std::string& Accessory() const { return m_Accessory; }
  void Accessory(std::string lValue);
  bool Modified() const { return m_Modified; }

  // Shows exactly the chosen parts among the root's direct children.
  void Apply(engine::Transform& lTrolleyRoot);
  // Destroys every direct child of the root that is switched off.
  static void DestroyUnused(engine::Transform& lTrolleyRoot);
  std::string Serialize() const;
  void RestoreToDefaults();
  static TrolleyConfiguration Default();
  bool IsValidConfig() const;

  // Tested ignoring ASCII case; unlocks compare case-sensitively, so two spellings can be kept.
  static bool IsBodyUnlocked(std::string_view lId);
  static bool IsWheelUnlocked(std::string_view lId);
  static bool IsRearUnlocked(std::string_view lId);
  static bool IsAccessoryUnlocked(std::string_view lId);
  static void UnlockBody(std::string_view lId);
  static void UnlockWheel(std::string_view lId);
  static void UnlockRear(std::string_view lId);
  static void UnlockAccessory(std::string_view lId);

  // The direct child with exactly that name; a name holding "/" is no path here.
  static engine::Transform* FindChild(engine::Transform& lRoot, std::string_view lName);

 private:
  std::string m_Body;
  std::string m_Wheels;
  std::string m_Rear;
  std::string m_Accessory;
  bool m_Modified = false;
};
