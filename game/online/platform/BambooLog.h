#pragma once
// Logs the build number that the build wrote into the resource "buildInformation".

#include <string>

#include "game/foundation/base/SingletonBehaviour.h"

class BambooLog : public SingletonBehaviour<BambooLog> {
 public:
  static constexpr const char* BUILD_INFORMATION = "buildInformation";

  void Start() override;
  void Fields(engine::FieldVisitor& v) override;

  const std::string& Version() const { return m_Version; }
  // "/" + the configuration, or "" without one.
  std::string GetBuildConfig() const { return m_BuildConfig.empty() ? "" : "/" + m_BuildConfig; }

  std::string m_Version;
  std::string m_BuildConfig;

 private:
  void ReadVersion(const std::string& lText);
};
