#include "game/profile/BuildConfig.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/online/wire/WireJson.h"

namespace {

// In the table's order; an empty value with a settings key comes from the settings file.
struct Entry {
  std::string_view key;
  std::string_view value;
  bool fromSettings;
};

// "DuskNetUseDevServer" sends every build to the development seeds; a release build sets
// "False" in its settings file.
constexpr Entry kTable[] = {
    {"FacebookInterstitial", "", true},
    {"BundleVersionCode", "28", false},
    {"DuskNetUseDevServer", "True", true},
    {"ClientBuildType", "Default", false},
    {"DuskNetUseEncryption", "false", false},
    {"AppVersion", "1.9.5", false},
    {"BuildNumber", "1", false},
    {"FlurryKey", "", true},
    {"GoogleAnalyticsID", "", true},
    {"GoogleAnalyticsName", "Pelk Cart Rally", false},
    {"Version", "1", false},
    {"Major", "3", false},
    {"Minor", "2", false},
    {"HeyZapPublisherId", "", true},
    {"StorePage", "", true},
};

using Table = std::map<std::string, std::string, std::less<>>;

// The settings file's texts, for the keys it may set. A missing file leaves the defaults.
void ReadSettings(Table& table) {
  if (!engine::Engine::TryCurrent()) return;
  auto asset = engine::Resources::Load<engine::TextAsset>(BuildConfig::SETTINGS_RESOURCE);
  if (!asset) {
    engine::Log::Warning("[BuildConfig] No build settings resource; deployment values are empty");
    return;
  }
  JsonValue root;
  try {
    root = WireJson::Parse(asset->Text());
  } catch (const DuskNetException&) {
    // The text may hold keys: name the file only.
    engine::Log::Error("[BuildConfig] The build settings resource is not JSON");
    return;
  }
  const JsonMap* map = root.Get<JsonMap>();
  if (!map) {
    engine::Log::Error("[BuildConfig] The build settings resource is not a JSON object");
    return;
  }
  for (const Entry& entry : kTable) {
    if (!entry.fromSettings) continue;
    const JsonValue* value = map->Find(entry.key);
    if (!value) continue;
    if (const std::string* text = value->Get<std::string>()) {
      table[std::string(entry.key)] = *text;
    } else {
      engine::Log::Error("[BuildConfig] Build setting \"" + std::string(entry.key) +
                         "\" is not a text; it is ignored");
    }
  }
}

// Made once per engine, on the first read.
std::optional<Table>& Loaded() {
  static std::optional<Table> table;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { table.reset(); });
    return true;
  }();
  (void)registered;
  return table;
}

}  // namespace

std::string BuildConfig::GetData(std::string_view key) {
  std::optional<Table>& table = Loaded();
  if (!table) {
    table.emplace();
    for (const Entry& entry : kTable) (*table)[std::string(entry.key)] = std::string(entry.value);
    ReadSettings(*table);
  }
  auto it = table->find(key);
  return it == table->end() ? std::string() : it->second;
}
