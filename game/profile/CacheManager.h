#pragma once
// Where the shipped copies of server data lie among the resources: "PreCache/" + the client
// build type + "/" + the file name. One object, made on first use and dropped by every engine.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Ref.h"

class CacheManager {
 public:
  static constexpr std::string_view PRECACHE_FOLDER = "PreCache/";

  static CacheManager& Instance();

  // The build table's client build type, "Default" when it names none.
  static std::string ClientBuildType();

  // The shipped file for this build's type, or nothing; a missing file is logged as an error
  // naming its path.
  engine::Ref<engine::TextAsset> LoadCachedFile(std::string_view fileName);
  engine::Ref<engine::TextAsset> LoadCachedFile(std::string_view clientBuildType,
                                                std::string_view fileName);

  // The resource path; logged on every call.
  std::string GetFileResourcePath(std::string_view fileName);
  std::string GetFileResourcePath(std::string_view clientBuildType, std::string_view fileName);

  // The file's place in the content folder.
  std::string GetFileDataPath(std::string_view fileName);
  std::string GetFileDataPath(std::string_view clientBuildType, std::string_view fileName);

  // Nothing reads it.
  std::vector<std::string> clientBuildTypes{"Default"};

 private:
  static std::string ResourcePath(std::string_view clientBuildType, std::string_view fileName);
};
