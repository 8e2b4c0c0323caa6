#pragma once
// The root of the back-end client: reads the build table, loads the netter definitions, makes one
// netter per definition and drives them every frame. Reached through its own Instance, which
// finds the live manager or makes one on a new object "DuskNet"; it never answers nothing.
//
//   std::shared_ptr<AuthenticatedDuskNetter> netter =
//   DuskNetterManager::Instance().GetDuskNetter("");

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "game/online/dusknet/BasicDuskNetter.h"
#include "game/online/dusknet/DuskNetterDefinitions.h"

class DuskNetterManager : public engine::Behaviour {
 public:
  static DuskNetterManager& Instance();

  // The first definition's netter for an empty name, else the first exact match; nothing when
  // none matches or before initialisation (with a warning).
  std::shared_ptr<AuthenticatedDuskNetter> GetDuskNetter(std::string_view lName = "");
  std::shared_ptr<AuthenticatedDuskNetter> operator[](std::string_view lName) {
    return GetDuskNetter(lName);
  }

  const std::string& ClientBuildType() const { return m_ClientBuildType; }
  const std::string& AppVersion() const { return m_AppVersion; }
  bool UsingEncryption() const { return m_UseEncryption; }
  // Also reaches every netter already made.
  void UsingEncryption(bool value);
  bool UseDevServer() const { return m_UseDevServer; }
  std::string ServerType() const { return m_UseDevServer ? "Dev" : "Live"; }
  bool Initialized() const { return m_Initialized; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void _Init();

 private:
  std::string m_ClientBuildType = "Default";
  std::string m_AppVersion = "0.0.0";
  bool m_UseEncryption = false;
  bool m_UseDevServer = true;
  engine::Ref<DuskNetterDefinitions> m_DusknetConnections;
  bool m_Initialized = false;
  bool m_Initialising = false;
};
