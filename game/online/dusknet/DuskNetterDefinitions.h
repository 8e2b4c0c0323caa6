#pragma once
// The netter definitions: one netter per entry, made in order by the netter manager. A data
// asset loaded by the name "DuskNetterDefinitions" (content/Resources/DuskNetterDefinitions.json):
//
//   {"$class": "DuskNetterDefinitions", "DuskNetters": [{"Name": "Main",
//     "DevSeedAddresses": ["127.0.0.1:18080"], "LiveSeedAddresses": [...],
//     "Options": {"errorMode": "THROW_ERROR", "networkErrorAsDuskNetError": true}}]}

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Fields.h"
#include "game/online/dusknet/BasicDuskNetter.h"

ENGINE_ENUM_NAMES(DuskNetter::Options::ErrorMode, {DuskNetter::Options::THROW_ERROR, "THROW_ERROR"},
                  {DuskNetter::Options::REPORT_ERROR, "REPORT_ERROR"});

class DuskNetterManager;

class DuskNetterDefinitions : public engine::Asset {
 public:
  static constexpr std::string_view ASSET_NAME = "DuskNetterDefinitions";
  static constexpr std::string_view RESOURCE_DIR = "Assets/DuskNet/Resources/";
  static constexpr std::string_view EDITOR_FULL_PATH =
      "Assets/DuskNet/Resources/DuskNetterDefinitions.asset";

  class DuskNetter {
   public:
    std::string Name;
    std::vector<std::string> DevSeedAddresses;
    std::vector<std::string> LiveSeedAddresses;
    BasicDuskNetter::Options Options;
    std::shared_ptr<AuthenticatedDuskNetter> m_DuskNetter;

    void Init(DuskNetterManager& lManager, const std::string& lClientVersion,
              const std::string& lClientBuildType, bool lEncryptTraffic, bool lIsDev);

    void Fields(engine::FieldVisitor& v);
  };

  std::vector<DuskNetter> DuskNetters;

  void Fields(engine::FieldVisitor& v) override;

  // Definitions made in code, found in place of the asset until the engine goes (tests).
  static void SetInMemory(std::unique_ptr<DuskNetterDefinitions> definitions);
  // The in-memory definitions, else the asset, else nothing.
  static DuskNetterDefinitions* Load();
};
