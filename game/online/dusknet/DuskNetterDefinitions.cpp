/*
 * Supplies the list of netters to create and builds each one from its entry. Load answers with
 * definitions set in code if there are some, otherwise with the asset, whose content comes in
 * through the Fields methods. Init then turns an entry into a live netter, which the entry keeps
 * in m_DuskNetter.
 */
#include "game/online/dusknet/DuskNetterDefinitions.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"

ENGINE_REGISTER(DuskNetterDefinitions);

namespace {

std::unique_ptr<DuskNetterDefinitions>& InMemory() {
  static std::unique_ptr<DuskNetterDefinitions> definitions;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { definitions.reset(); });
    return true;
  }();
  (void)registered;
  return definitions;
}

struct OptionsRecord {
  // A reference, so what the visitor reads lands in the definition's own options although the
  // record is a short-lived local.
  BasicDuskNetter::Options& options;
  void Fields(engine::FieldVisitor& v) {
    v.Field("errorMode", options.errorMode);
    v.Field("networkErrorAsDuskNetError", options.networkErrorAsDuskNetError);
  }
};

}  // namespace

void DuskNetterDefinitions::DuskNetter::Fields(engine::FieldVisitor& v) {
  v.Field("Name", Name);
  v.Field("DevSeedAddresses", DevSeedAddresses);
  v.Field("LiveSeedAddresses", LiveSeedAddresses);
  OptionsRecord record{Options};
  v.Field("Options", record);
}

void DuskNetterDefinitions::Fields(engine::FieldVisitor& v) {
  engine::Asset::Fields(v);
  v.Field("DuskNetters", DuskNetters);
}

void DuskNetterDefinitions::DuskNetter::Init(DuskNetterManager& /*lManager*/,
                                             const std::string& lClientVersion,
                                             const std::string& lClientBuildType,
                                             bool lEncryptTraffic, bool lIsDev) {
  // A copy, because the list is moved into the netter and the definition must keep its addresses
  // for another Init.
  std::vector<std::string> nodes = lIsDev ? DevSeedAddresses : LiveSeedAddresses;
  m_DuskNetter = AuthenticatedDuskNetter::Create(std::move(nodes), Options);
  m_DuskNetter->ClientBuildType = lClientBuildType;
  m_DuskNetter->ClientVersion = lClientVersion;
  m_DuskNetter->EncryptionEnabled = lEncryptTraffic;
}

void DuskNetterDefinitions::SetInMemory(std::unique_ptr<DuskNetterDefinitions> definitions) {
  // This deletes the previous definitions, so pointers from an earlier Load become invalid;
  // setting null makes Load use the asset again.
  InMemory() = std::move(definitions);
}

DuskNetterDefinitions* DuskNetterDefinitions::Load() {
  if (InMemory()) return InMemory().get();
  return engine::Resources::Load<DuskNetterDefinitions>(ASSET_NAME).Get();
}
