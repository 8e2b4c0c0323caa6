// WAV files under the resource folder load as audio clips with their samples.
// Clips shipped as metadata only are data assets ({"$class": "AudioClip", ...}).

#include "engine/audio/AudioClip.h"
#include "engine/content/Resources.h"
#include "engine/io/Files.h"

namespace engine {
namespace {

std::unique_ptr<Asset> LoadWav(const std::filesystem::path& file, const std::type_info& type) {
  if (type != typeid(AudioClip) && type != typeid(Asset)) return nullptr;
  auto bytes = ReadBytes(file);
  if (!bytes) return nullptr;
  return AudioClip::FromWav(*bytes, file.stem().string());
}

const bool kRegistered = [] {
  ResourceService::AddLoader(".wav", &LoadWav);
  return true;
}();

}  // namespace
}  // namespace engine
