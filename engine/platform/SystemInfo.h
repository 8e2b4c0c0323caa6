#pragma once
// Facts about the device, its system and its graphics that no other service
// holds, for diagnostic pages. The headless build cannot tell them: texts
// read empty, numbers 0 and flags false until a front or a test sets them.

#include <cstdint>
#include <string>

#include "engine/core/Engine.h"

namespace engine {

struct SystemFacts {
  std::string engineVersion;
  int64_t streamedBytes = 0;
  bool runInBackground = false;
  bool webSecurityEnabled = false;

  std::string deviceType;
  std::string deviceUniqueIdentifier;
  bool supportsVibration = false;
  std::string operatingSystem;
  int systemMemoryMegabytes = 0;
  std::string processorType;
  int processorCount = 0;
  std::string deviceOrientation;

  int refreshRate = 0;
  int graphicsDeviceId = 0;
  std::string graphicsDeviceName;
  std::string graphicsDeviceVendor;
  std::string graphicsDeviceVersion;
  std::string screenOrientation;
  int graphicsMemoryMegabytes = 0;
  int shaderLevel = 0;
  int maxTextureSize = 0;
  bool supportsRenderTextures = false;
  bool supportsShadows = false;
  bool supportsImageEffects = false;
  int supportsStencil = 0;
  bool supportsSparseTextures = false;
  bool supportsRenderToCubemap = false;
  std::string speakerMode;
};

class SystemInfo : public EngineService {
 public:
  explicit SystemInfo(Engine& /*engine*/) {}

  const SystemFacts& Facts() const { return facts_; }
  void SetFacts(SystemFacts facts) { facts_ = std::move(facts); }

 private:
  SystemFacts facts_;
};

}  // namespace engine
