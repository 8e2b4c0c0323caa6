#pragma once
// The run's tuning table. Units: distances in world units, times in seconds,
// speeds in units per second, angles in degrees, energy in points (150 is a
// full battery), volumes 0 to 1. Every entry is a 32-bit float and is compared
// as one.

class Constants {
 public:
  Constants() = default;

  // Jumps and lane switches
  static constexpr float MaxJumpDistnace = 5.0f;  // farthest lane-switch target
  static constexpr float MinJumpDistnace = 2.0f;  // nearest lane-switch target
  static constexpr float JumpHeight = 1.0f;
  static constexpr float SwitchTime = 0.45f;
  static constexpr float DuckTime = 0.8f;
  static constexpr float LandTime = 0.25f;
  static constexpr float JumpTime = 0.6f;
  static constexpr float BigJumpTime = 1.4f;  // with jump wheels

  // Camera
  static constexpr float CameraOffsetZ = -7.75f;
  static constexpr float CameraOffsetY = 4.5f;
  static constexpr float CameraDuckAmount = 0.25f;
  static constexpr float CameraLookDown = 6.0f;
  static constexpr float JumpFactor = 0.5f;
  static constexpr float FieldOfView = 60.0f;
  static constexpr float CarFieldOfView = 72.0f;
  static constexpr float RocketFieldOfView = 80.0f;
  static constexpr float StartBlendTime = 2.0f;
  static constexpr float CameraStartForward = 20.0f;
  static constexpr float McTrollStartBlendTime = 0.25f;
  static constexpr float McTrollEndBlendTime = 0.25f;
  static constexpr float TrollCopterStartBlendTime = 0.25f;
  static constexpr float TrollCopterEndBlendTime = 0.25f;

  // Collision
  static constexpr float DefaultCollisionRadius = 0.8f;
  static constexpr float PlayerCollisionRadius = 1.1f;
  static constexpr float CrocoCollisionRadius = 0.1f;
  static constexpr float PlayerRamRadius = 1.7f;
  static constexpr float PlayerMagnetCollisionRadius = 10.0f;
  static constexpr float TrainHootDistance = 50.0f;

  // Ram
  static constexpr float RamJumpTime = 0.4f;
  static constexpr float RamCameraFactor = 0.5f;
  static constexpr float RamJumpFactor = 0.5f;
  static constexpr float RamShakeTime = 0.12f;
  static constexpr float RamShakeHorizontal = 1.0f;
  static constexpr float RamShakeVertical = 0.1f;

  // Damage
  static constexpr float DamageShakeTime = 0.2f;
  static constexpr float DamageShakeHorizontal = 0.16f;
  static constexpr float DamageShakeVertical = 0.04f;
  static constexpr float InvincibleOnHit = 2.0f;
  static constexpr float VunerableOnHit = 10.0f;  // dizzy after a first hit

  // Energy
  static constexpr float PlayerStartEnergy = 150.0f;
  static constexpr float EnergyRechargeRate = 0.5f;  // per second standing
  static constexpr float EnergyDrainRate = 0.75f;    // per second driving

  // Speed model
  static constexpr float PlayerBaseSpeed = 2.0f;
  static constexpr float PlayerSpeedStartFactor = 150.0f;
  static constexpr float PlayerSpeedL = 40.0f;
  static constexpr float PlayerSpeedLx = 0.003f;  // per unit of distance
  static constexpr float PlayerSpeedCx = 3.0f;
  static constexpr float PlayerStandardSpeedMax = 55.0f;
  static constexpr float PlayerSurfSpeedMax = 40.0f;
  static constexpr float PlayerSurfUpgradedMax = 30.0f;
  static constexpr float PlayerInitSlowdownFactor = 1.0f;
  static constexpr float PlayerSlowRate = 0.5f;  // per second

  // Power-ups
  static constexpr float CarActiveTime = 24.0f;
  static constexpr float CarSpeedMultiplier = 3.0f;
  static constexpr float CopterBaseActiveTime = 9.0f;  // per unit of the copter upgrade
  static constexpr float CopterSpeedMultiplier = 3.0f;
  static constexpr float StartRocketActiveTime = 7.0f;
  static constexpr float StartRocketSpeedMultiplier = 5.0f;
  static constexpr float PowerupExtraInvicibilityTime = 3.0f;
  static constexpr float SuperStartRocketActiveTime = 14.0f;
  static constexpr float SuperStartRocketSpeedMultiplier = 8.0f;
  static constexpr float MiniRocketActiveTime = 6.0f;
  static constexpr float MiniRocketSpeedMultiplier = 2.0f;

  // Speed start and acceleration
  static constexpr float FudgeFactor = 0.5f;
  static constexpr float StartSpeed = 25.0f;
  static constexpr float Acceleration = 5.0f;  // units per second squared

  // Tilt (input and lean units)
  static constexpr float TiltHysteresis = 0.12f;
  static constexpr float TiltThreshold = 0.09f;
  static constexpr float TiltFactor = 3.0f;
  static constexpr float TiltMax = 1.25f;
  static constexpr float TiltSparksMin = 0.2f;
  static constexpr float TiltSpeed = 9.0f;      // per second
  static constexpr float TiltDegrees = -35.0f;  // roll per unit of lean

  // Other
  static constexpr float VictoryPoseTime = 10.0f;
  static constexpr float EnemySpawnObstructionDistance = 100.0f;
  static constexpr float DefaultMusicVolume = 0.5f;
  static constexpr float DefaultSfxVolume = 0.8f;
};
