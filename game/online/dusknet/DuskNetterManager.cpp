/*
 * Brings up the back-end client and keeps its netters running. Instance and Awake both register a
 * manager in one shared reference and lead to _Init, which reads the build settings, makes sure a
 * spool exists and creates the netters from their definitions. Until _Init has succeeded,
 * GetDuskNetter returns nothing and Update does nothing. OnDestroy takes the netters down again.
 */
#include "game/online/dusknet/DuskNetterManager.h"

#include <optional>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Ascii.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/online/dusknet/DuskNetWWWSpool.h"
#include "game/profile/BuildConfig.h"

ENGINE_REGISTER(DuskNetterManager);

namespace {

engine::Ref<DuskNetterManager>& m_Instance() {
  static engine::Ref<DuskNetterManager> instance;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { instance.Reset(); });
    return true;
  }();
  (void)registered;
  return instance;
}

// "True" or "False" in any letter case.
std::optional<bool> ParseBooleanWord(std::string_view text) {
  if (engine::EqualsIgnoringAsciiCase(text, "true")) return true;
  if (engine::EqualsIgnoringAsciiCase(text, "false")) return false;
  return std::nullopt;
}

}  // namespace

DuskNetterManager& DuskNetterManager::Instance() {
  engine::Ref<DuskNetterManager>& instance = m_Instance();
  bool tried = false;
  if (!instance) {
    engine::Engine& engine = engine::Engine::Current();
    if (DuskNetterManager* found = engine.FindComponent<DuskNetterManager>()) {
      instance = engine::Ref<DuskNetterManager>(found);
    } else {
      engine::SceneObject& object = engine.CreateObject("DuskNet");
      DuskNetterManager& made = object.AddComponent<DuskNetterManager>();
      // Waking registered and initialised it; once is enough for this call.
      tried = instance.Is(&made);
      // Covers the case where adding the component did not register it through Awake; _Init is
      // then run below.
      if (!instance) instance = engine::Ref<DuskNetterManager>(&made);
    }
  }
  DuskNetterManager& manager = *instance.Get();
  // A manager whose initialisation failed earlier gets another attempt on each call, for instance
  // after definitions have been set in memory.
  if (!manager.m_Initialized && !tried) manager._Init();
  return manager;
}

void DuskNetterManager::Awake() {
  engine::Ref<DuskNetterManager>& instance = m_Instance();
  // If Instance found this component before it woke, the reference already points here and neither
  // branch runs, since Instance has called _Init itself.
  if (!instance) {
    instance = engine::Ref<DuskNetterManager>(this);
    _Init();
  } else if (instance.Get() != this) {
    engine::Log::Warning("DuskNetterManager already exists. Destroying new duplicate.",
                         engine::Ref<engine::Object>(this));
    // Removes the whole owning object with everything on it, not just this component.
    engine::Engine::Current().Destroy(Owner());
  }
}

void DuskNetterManager::_Init() {
  engine::Engine& engine = engine::Engine::Current();
  engine.KeepAcrossLoads(Owner());
  // The second flag stops re-entry: code run during initialisation may call Instance, which would
  // lead back here while m_Initialized is still false.
  if (m_Initialized || m_Initialising) return;
  m_Initialising = true;
  // Clears the flag on every way out, early returns and exceptions included; left set, it would
  // block all later attempts.
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{m_Initialising};

  // The build table is compiled in, so it is always there.
  const std::string useDev = BuildConfig::GetData(BuildConfig::USE_DEV_SERVER_KEY);
  const std::string useEncryption = BuildConfig::GetData(BuildConfig::USE_ENCRYPTION_KEY);
  const std::optional<bool> dev = ParseBooleanWord(useDev);
  const std::optional<bool> encrypt = ParseBooleanWord(useEncryption);
  if (!dev || !encrypt) {
    // When both words are bad, only the dev server setting is named. The members have not been
    // assigned yet, so they keep the values they had.
    const bool devBad = !dev;
    engine::Log::Error(std::string("[DuskNetterManager] The build table's \"") +
                           std::string(devBad ? BuildConfig::USE_DEV_SERVER_KEY
                                              : BuildConfig::USE_ENCRYPTION_KEY) +
                           "\" is \"" + (devBad ? useDev : useEncryption) +
                           "\", not True or False; the back-end client stays off.",
                       engine::Ref<engine::Object>(this));
    return;
  }
  m_ClientBuildType = BuildConfig::GetData("ClientBuildType");
  m_UseDevServer = *dev;
  m_AppVersion = BuildConfig::GetData(BuildConfig::APP_VERSION_KEY);
  m_UseEncryption = *encrypt;

  // A spool found elsewhere is reused, as a second one would only stay idle.
  if (!engine.FindComponent<DuskNetWWWSpool>()) Owner().AddComponent<DuskNetWWWSpool>();

  DuskNetterDefinitions* definitions = DuskNetterDefinitions::Load();
  if (!definitions) {
    engine::Log::Error(
        "Error loading DuskNetterDefinitions asset, ensure definitions asset exists in editor: " +
            std::string(DuskNetterDefinitions::EDITOR_FULL_PATH),
        engine::Ref<engine::Object>(this));
    return;
  }
  m_DusknetConnections = engine::Ref<DuskNetterDefinitions>(definitions);
  for (DuskNetterDefinitions::DuskNetter& definition : definitions->DuskNetters)
    definition.Init(*this, m_AppVersion, m_ClientBuildType, m_UseEncryption, m_UseDevServer);
  // Set only after every definition has been through Init, so a netter cannot be fetched from a
  // half-built list.
  m_Initialized = true;
  engine::Log::Info("[DuskNetterManager] Initialization complete, DuskNetter count = " +
                    std::to_string(definitions->DuskNetters.size()));
}

void DuskNetterManager::UsingEncryption(bool value) {
  m_UseEncryption = value;
  // Without definitions only the member changes, and a later _Init replaces it with the build
  // table's value.
  if (!m_DusknetConnections) return;
  for (auto& definition : m_DusknetConnections->DuskNetters)
    if (definition.m_DuskNetter) definition.m_DuskNetter->EncryptionEnabled = value;
}

std::shared_ptr<AuthenticatedDuskNetter> DuskNetterManager::GetDuskNetter(std::string_view lName) {
  if (!m_Initialized) {
    engine::Log::Warning(
        "Attempting to get DuskNetter before they have been initialized. Wait until Initialized.");
    return nullptr;
  }
  if (!m_DusknetConnections || m_DusknetConnections->DuskNetters.empty()) return nullptr;
  auto& netters = m_DusknetConnections->DuskNetters;
  if (lName.empty()) return netters.front().m_DuskNetter;
  for (auto& definition : netters)
    if (definition.Name == lName) return definition.m_DuskNetter;
  return nullptr;
}

void DuskNetterManager::Update() {
  if (!m_Initialized || !m_DusknetConnections) return;
  for (auto& definition : m_DusknetConnections->DuskNetters)
    if (definition.m_DuskNetter) definition.m_DuskNetter->Update();
}

void DuskNetterManager::OnDestroy() {
  engine::Log::Warning("DuskNetterManager is being destroyed, cleaning up associated DuskNetters.");
  // True for a manager that never loaded definitions, such as a duplicate turned away in Awake;
  // the registered manager's netters are left alone.
  if (!m_DusknetConnections) return;
  for (auto& definition : m_DusknetConnections->DuskNetters) {
    engine::Log::Warning("Destroying DuskNetter: " + definition.Name);
    // Called explicitly because other holders of the shared pointer can keep the netter alive
    // after the reset below.
    if (definition.m_DuskNetter) definition.m_DuskNetter->Destroy();
    // The netters go with their manager; queued completions find them gone.
    definition.m_DuskNetter.reset();
  }
}
